#pragma once

#include "configurator/SelectionEnvironment.h"

#include <QVariantHash>
#include <functional>

namespace hv {

class TDM;
struct AppContext;

// Size of a picture file, or nothing when it cannot be loaded.
using PictureProbe = std::function<std::optional<QSize>(const QString& path)>;

// Reads the size from a BMP file's header; enough for the type pictures
// without pulling in an image library.
std::optional<QSize> probeBmpHeader(const QString& path);

// Every row of the type table (tipus.DB) in its stored order.
QList<TypeRow> typeRowsOf(TDM& dm);

// The set selection dialog's surroundings over the data module: type rows from
// tipus.DB, the working record (tarolo.DB) with an edit buffer that is written
// through TDM::postTarolo on post, and the program root.
//
// The data module is created after the dialog at start-up, so the context
// variant looks it up at every call; without one the type list is empty and
// the working record reads as type 0.
class TdmSelectionEnvironment : public SelectionEnvironment {
public:
    explicit TdmSelectionEnvironment(AppContext& ctx, PictureProbe probe = {});
    TdmSelectionEnvironment(TDM& dm, QString programRoot, PictureProbe probe = {});

    QList<TypeRow> typeRows() override;
    int workingTypeCode() override;
    void setWorkingTypeCode(int code) override;
    void editWorkingRecord() override;
    void postWorkingRecord() override;
    // The expansion selects the set rows by Vezkod itself: nothing to link.
    void linkSetTable() override {}
    QString programRoot() override;
    std::optional<QSize> probePicture(const QString& path) override;

    // A field of the working record written into the edit buffer (the record
    // goes into edit state, as a data-aware control does when it writes).
    void setWorkingField(const QString& field, const QVariant& value);
    bool editing() const { return m_editing; }
    // Posts the buffer; false (after the data module's message) when the store
    // refused it, the buffer then stays for the next post.
    bool post();
    // Drops unposted changes.
    void cancel();

private:
    TDM* dm() const;

    AppContext* m_ctx = nullptr;
    TDM* m_dm = nullptr;
    QString m_root;
    PictureProbe m_probe;
    bool m_editing = false;
    QVariantHash m_pending;
};

} // namespace hv
