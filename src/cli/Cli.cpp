/*
 * Gives commands their output on stdout, their way to report wrong usage, and the process-wide
 * registry they are looked up in by name.
 */
#include "cli/Cli.h"

#include <QJsonDocument>
#include <cstdio>

namespace hv::cli {

QJsonArray Context::messagesJson() const {
    QJsonArray a;
    for (const auto& s : prompter.shown())
        a.append(s.text);
    return a;
}

void Context::printJson(QJsonObject doc) const {
    doc.insert("messages", messagesJson());
    const QByteArray out = QJsonDocument(doc).toJson(QJsonDocument::Indented);
    // reportUsage reads this flag, so a usage error found after the output does not add a second
    // document.
    printed = true;
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}

void Context::print(const QString& text) const {
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!text.endsWith('\n'))
        std::fputc('\n', stdout);
}

int Context::usage(const QString& why) {
    usageError = why;
    return Usage;
}

Registry& Registry::instance() {
    // Built on first use, so Registrar objects in other files can add commands during static
    // initialisation in whatever order those files come.
    static Registry r;
    return r;
}

void Registry::add(Command c) {
    m_commands.append(std::move(c));
}

const Command* Registry::find(const QString& name) const {
    for (const auto& c : m_commands)
        if (QString::fromLatin1(c.name) == name)
            return &c;
    return nullptr;
}

} // namespace hv::cli
