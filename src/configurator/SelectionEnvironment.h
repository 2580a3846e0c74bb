#pragma once

#include "configurator/TypeRow.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

namespace hv {

// What the set selection model needs from the outside world. The model never
// touches the store or the file system itself; the window (or a test) gives
// it an implementation of this.
class SelectionEnvironment {
public:
    virtual ~SelectionEnvironment() = default;

    // Every row of the type table; the model filters the visible list itself.
    virtual QList<TypeRow> typeRows() = 0;

    // The working record's Kod (tarolo.DB), to which the type list is bound.
    virtual int workingTypeCode() = 0;
    virtual void setWorkingTypeCode(int code) = 0;
    // Put the working record into edit state / post it when it is being edited.
    virtual void editWorkingRecord() = 0;
    virtual void postWorkingRecord() = 0;

    // Link the set rows to the working record by Vezkod and switch the module
    // filter on, ready for the expansion.
    virtual void linkSetTable() = 0;

    // Program root folder (utvonal), ending with a separator.
    virtual QString programRoot() = 0;
    // Size of the picture at path, or nothing when it cannot be loaded.
    virtual std::optional<QSize> probePicture(const QString& path) = 0;
};

} // namespace hv
