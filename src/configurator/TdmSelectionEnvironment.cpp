/*
 * Feeds the set selection dialog with type rows, the working record's type code and picture sizes.
 * Values written to the working record collect in m_pending, and the type code is read from there
 * first, so the dialog sees its own unposted choice. post() hands the whole buffer to the data
 * module and empties it only on success. Store errors are caught here and shown through the
 * module's prompter, so callers get an empty list, 0 or false instead of an exception.
 */
#include "configurator/TdmSelectionEnvironment.h"

#include "data/TDM.h"
#include "session/AppContext.h"

#include <QFile>
#include <QtEndian>

namespace hv {

std::optional<QSize> probeBmpHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // 26 bytes reach exactly to the end of the 32-bit height field (offset 22 plus 4), so every
    // read below stays inside the buffer.
    const QByteArray h = f.read(26);
    if (h.size() < 26 || h[0] != 'B' || h[1] != 'M')
        return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(h.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    qint64 w = 0, hgt = 0;
    if (headerSize == 12) { // the old OS/2 header with 16-bit sizes
        w = qFromLittleEndian<quint16>(p + 18);
        hgt = qFromLittleEndian<quint16>(p + 20);
    } else if (headerSize >= 40) {
        w = qFromLittleEndian<qint32>(p + 18);
        // The value is widened before qAbs because -2147483648 has no positive 32-bit counterpart.
        hgt = qAbs(qint64(qFromLittleEndian<qint32>(p + 22))); // negative: rows stored top-down
    } else {
        return std::nullopt;
    }
    if (w <= 0 || hgt <= 0 || w > 32767 || hgt > 32767)
        return std::nullopt;
    return QSize(int(w), int(hgt));
}

QList<TypeRow> typeRowsOf(TDM& dm) {
    QList<TypeRow> out;
    const auto num = [](const Row& r, const char* f) { return r.value(QLatin1String(f)).toInt(); };
    const auto text = [](const Row& r, const char* f) { return r.value(QLatin1String(f)).toString(); };
    for (const Row& r : dm.rows(QStringLiteral("tbltipus"))) {
        TypeRow t;
        t.sorsz = num(r, "Sorsz");
        t.tipuskod = num(r, "Tipuskod");
        t.megnevezes = text(r, "Megnevezes");
        t.nemet = text(r, "Nemet");
        t.szerb = text(r, "Szerb");
        t.szmin = num(r, "Szmin");
        t.szmax = num(r, "Szmax");
        t.mmin = num(r, "Mmin");
        t.mmax = num(r, "Mmax");
        t.rudzar = num(r, "Rudzar");
        out.append(t);
    }
    return out;
}

TdmSelectionEnvironment::TdmSelectionEnvironment(AppContext& ctx, PictureProbe probe)
    : m_ctx(&ctx), m_probe(std::move(probe)) {}

TdmSelectionEnvironment::TdmSelectionEnvironment(TDM& dm, QString programRoot, PictureProbe probe)
    : m_dm(&dm), m_root(std::move(programRoot)), m_probe(std::move(probe)) {}

// The context wins when there is one. The other constructor leaves m_ctx null, and the module
// passed to it is used.
TDM* TdmSelectionEnvironment::dm() const {
    return m_ctx ? m_ctx->dm : m_dm;
}

QList<TypeRow> TdmSelectionEnvironment::typeRows() {
    TDM* d = dm();
    if (!d)
        return {};
    try {
        return typeRowsOf(*d);
    } catch (const StoreError& e) {
        d->prompter().message(e.message(), Prompter::Kind::Error);
        return {};
    }
}

int TdmSelectionEnvironment::workingTypeCode() {
    // The edit buffer is what the bound list shows, posted or not.
    const auto pending = m_pending.constFind(QStringLiteral("Kod"));
    if (pending != m_pending.cend())
        return pending->toInt();
    TDM* d = dm();
    if (!d)
        return 0;
    try {
        return d->tarolo().value(QStringLiteral("Kod")).toInt();
    } catch (const StoreError& e) {
        d->prompter().message(e.message(), Prompter::Kind::Error);
        return 0;
    }
}

void TdmSelectionEnvironment::setWorkingTypeCode(int code) {
    setWorkingField(QStringLiteral("Kod"), code);
}

// A second write to the same field replaces the first, so one post carries just the last value of
// a field.
void TdmSelectionEnvironment::setWorkingField(const QString& field, const QVariant& value) {
    m_editing = true;
    m_pending.insert(field, value);
}

void TdmSelectionEnvironment::editWorkingRecord() {
    m_editing = true;
}

void TdmSelectionEnvironment::postWorkingRecord() {
    if (m_editing)
        post();
}

bool TdmSelectionEnvironment::post() {
    m_editing = false;
    // An edit state without changed fields ends as a success and does not touch the data module.
    if (m_pending.isEmpty())
        return true;
    TDM* d = dm();
    if (!d)
        return false;
    bool ok = false;
    try {
        ok = d->postTarolo(m_pending);
    } catch (const StoreError& e) {
        d->prompter().message(e.message(), Prompter::Kind::Error);
    }
    if (ok)
        m_pending.clear();
    else
        m_editing = true; // a refused post leaves the record in edit state
    return ok;
}

void TdmSelectionEnvironment::cancel() {
    m_pending.clear();
    m_editing = false;
}

QString TdmSelectionEnvironment::programRoot() {
    return m_ctx ? m_ctx->folders.utvonal : m_root;
}

std::optional<QSize> TdmSelectionEnvironment::probePicture(const QString& path) {
    // An empty probe means the BMP header reader, not "no pictures". A caller that wants no
    // pictures has to pass a probe that returns nothing.
    return m_probe ? m_probe(path) : probeBmpHeader(path);
}

} // namespace hv
