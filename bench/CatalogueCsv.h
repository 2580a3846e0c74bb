#pragma once

// A catalogue of `n` generated articles as the CSV "load arlista" reads.
#include <QFile>
#include <QString>

namespace hvbench {

inline QString catalogueCsv(int n) {
    QString out = "BSNR,ARTIKEL,BEZEICHN,PE,PREIS,BSNR2,Nemet,Kpreis,Kpe,Szerb,Grupp,ROMAN,Epreis,Fpreis\n";
    out.reserve(n * 160);
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("X%1,ART-%1,Cikk %1,1,%2,K%1,Artikel %1,0.25,10,Artikal %1,%3,Articol %1,%4,0\n")
                   .arg(i)
                   .arg(1.5 + i % 100)
                   .arg(i % 10)
                   .arg(1.25 + i % 100);
    return out;
}

// The same catalogue written to `path`, as the tool reads it from a file; false when it cannot be written.
inline bool writeCatalogueCsv(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(catalogueCsv(n).toUtf8()) >= 0;
}

} // namespace hvbench
