/*
 * Fills combo boxes with coded entries and posts the user's choice to the working record.
 */
#include "masterdata/gui/WorkingRecordBox.h"

#include "data/TDM.h"

#include <QComboBox>

namespace hv {

void fillCodeBox(QComboBox* box, const QList<Row>& rows, const QString& textField, const QString& codeField,
                 const QVariant& current) {
    box->clear();
    for (const Row& r : rows)
        box->addItem(r.value(textField).toString(), r.value(codeField));
    // A code not among the entries gives -1 and leaves the box blank.
    box->setCurrentIndex(box->findData(current));
}

void storeChoiceIn(QComboBox* box, TDM& dm, const QString& field) {
    // activated is sent for user choices only, so fillCodeBox() posts nothing. `dm` is held by
    // reference and must outlive the box.
    QObject::connect(box, &QComboBox::activated, box, [box, &dm, field](int i) {
        dm.postTarolo({{field, box->itemData(i)}});
    });
}

} // namespace hv
