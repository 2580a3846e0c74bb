#include "cli/Cli.h"

#include <QJsonDocument>
#include <cstdio>

namespace hv::cli {

Args::Args(const QStringList& words, const QStringList& flagsWithValue) {
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w.startsWith("--") && w.size() > 2) {
            const int eq = w.indexOf('=');
            if (eq > 0) {
                m_flags.insert(w.mid(2, eq - 2), w.mid(eq + 1));
            } else if (flagsWithValue.contains(w.mid(2))) {
                if (i + 1 >= words.size()) {
                    m_error = QStringLiteral("%1 needs a value").arg(w);
                    return;
                }
                m_flags.insert(w.mid(2), words[++i]);
            } else {
                m_flags.insert(w.mid(2), QString());
            }
        } else {
            m_pos << w;
        }
    }
}

QJsonArray Context::messagesJson() const {
    QJsonArray a;
    for (const auto& s : prompter.shown())
        a.append(s.text);
    return a;
}

void Context::printJson(QJsonObject doc) const {
    doc.insert("messages", messagesJson());
    const QByteArray out = QJsonDocument(doc).toJson(QJsonDocument::Indented);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}

void Context::print(const QString& text) const {
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!text.endsWith('\n'))
        std::fputc('\n', stdout);
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::add(Command c) { m_commands.append(std::move(c)); }

const Command* Registry::find(const QString& name) const {
    for (const auto& c : m_commands)
        if (QString::fromLatin1(c.name) == name)
            return &c;
    return nullptr;
}

} // namespace hv::cli
