#pragma once

// Lookup lists of the master-data dialogs that store their choice in the working record.

#include "data/Store.h"

class QComboBox;

namespace hv {

class TDM;

// The rows as entries: the text of `textField`, the value of `codeField` as the
// entry's data; the entry whose code equals `current` is chosen.
void fillCodeBox(QComboBox* box, const QList<Row>& rows, const QString& textField, const QString& codeField,
                 const QVariant& current = {});

// Choosing an entry writes its code into the working record's `field` and posts it.
void storeChoiceIn(QComboBox* box, TDM& dm, const QString& field);

} // namespace hv
