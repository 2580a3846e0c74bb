#pragma once

#include "configurator/TypeRow.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace hv {

// Pictures of the fitting types that the set selection dialog shows, one per
// type and opening side (and scheme, for the lift-and-slide types whose
// picture depends on it). Drawn with plain paths, no fonts: they can be made
// by the command-line tool without any window system.

inline constexpr int kTypePictureWidth = 300;
inline constexpr int kTypePictureHeight = 260;

// What a type's picture shows.
enum class TypePictureKind {
    TurnTilt,       // turn and tilt
    TiltBeforeTurn, // tilts first, turns second
    Turn,           // side hung only
    Tilt,           // bottom hung only (top lights)
    Fixed,          // fixed sash
    Door,           // entrance door leaf
    Slanted,        // sash with a slanted top edge
    LiftSlide,      // lift-and-slide door, panels by scheme
    Sliding,        // sliding door without lifting
    ParallelSlide,  // parallel slide-tilt (PSK)
    Folding,        // folding-sliding leaves
};

struct TypePictureShape {
    TypePictureKind kind = TypePictureKind::TurnTilt;
    int sashes = 1; // two for double sashes without mullion
};

// Inferred from the type's names (German first) and, where they say nothing,
// from the code groups of the delivered types.
TypePictureShape typePictureShape(const TypeRow& type);

// Whether the picture also depends on the material (scheme) index.
bool typePictureHasScheme(int type);
// File name: type code, opening index and, for the scheme types, the material
// index (type 3 with a "0" before it): "10.bmp", "2312.bmp", "3001.bmp".
QString typePictureFileName(int type, int opening, int material);

// The picture of a type for an opening index (0 right, 1 left) and, for scheme
// types, a material index (0..4: schemes "A", "C", "D", "E", "L").
QImage drawTypePicture(const TypeRow& type, int opening, int material);

// Writes every picture the dialog can ask for (each type, both openings and,
// for scheme types, materials 0..4) that is missing in iconFolder, or every
// one with force. Creates the folder. Returns how many were written; files that
// could not be written are listed in errors.
int ensureTypePictures(const QString& iconFolder, const QList<TypeRow>& types, bool force = false,
                       QStringList* errors = nullptr);

} // namespace hv
