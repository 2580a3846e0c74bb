#include "platform/spreadsheet/ZipReader.h"

#include <zip.h>

namespace hv {

ZipReader::~ZipReader() {
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipReader::open(const QByteArray& data, ReadProblem& problem) {
    m_data = data;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &err);
    if (!src) {
        const QString msg = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        return problem.set(ReadProblem::Kind::Damaged, msg);
    }
    m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!m_zip) {
        zip_source_free(src);
        // Only content that starts like a zip gets here: a missing directory means a cut-off file.
        const QString msg = zip_error_code_zip(&err) == ZIP_ER_NOZIP
                                ? QStringLiteral("Datei unvollständig (Inhaltsverzeichnis fehlt)")
                                : QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        return problem.set(ReadProblem::Kind::Damaged, msg);
    }
    zip_error_fini(&err);
    return true;
}

qint64 ZipReader::locate(const QString& name) const {
    if (!m_zip)
        return -1;
    const QByteArray n = name.toUtf8();
    zip_int64_t i = zip_name_locate(m_zip, n.constData(), ZIP_FL_ENC_GUESS);
    if (i < 0)
        i = zip_name_locate(m_zip, n.constData(), ZIP_FL_ENC_GUESS | ZIP_FL_NOCASE);
    return i;
}

bool ZipReader::contains(const QString& name) const {
    return locate(name) >= 0;
}

std::optional<QByteArray> ZipReader::read(const QString& name, ReadProblem& problem, qint64 maxSize) {
    const zip_int64_t index = locate(name);
    if (index < 0)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Eintrag %1 unlesbar").arg(name));
        return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        problem.set(ReadProblem::Kind::Password);
        return std::nullopt;
    }
    if (st.size > zip_uint64_t(maxSize) || m_inflated + qint64(st.size) > readLimits::maxPackageSize) {
        problem.set(ReadProblem::Kind::TooLarge,
                    QStringLiteral("der Teil %1 wäre entpackt %2 MB groß").arg(name).arg(st.size / (1024 * 1024)));
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            problem.set(ReadProblem::Kind::Password);
        else
            problem.set(ReadProblem::Kind::Damaged,
                        QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
        return std::nullopt;
    }
    // Read one byte more than declared: an entry that inflates beyond its stated size is damaged.
    QByteArray out;
    out.resize(qsizetype(st.size) + 1);
    qint64 got = 0;
    while (got < out.size()) {
        const zip_int64_t n = zip_fread(f, out.data() + got, zip_uint64_t(out.size() - got));
        if (n < 0) {
            problem.set(ReadProblem::Kind::Damaged,
                        QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_file_strerror(f))));
            zip_fclose(f);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    zip_fclose(f);
    if (got != qint64(st.size)) {
        problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Länge des Teils %1 stimmt nicht").arg(name));
        return std::nullopt;
    }
    out.resize(qsizetype(got));
    m_inflated += got;
    return out;
}

} // namespace hv
