/*
 * Copies the rows of a set or a module under another code and renumbers the types' Sorsz. The
 * copies first refuse unsuitable codes with a warning, then read the source rows and insert them
 * in one transaction. Store errors are reported through TDM and come back as a Failed outcome or
 * as -1.
 */
#include "masterdata/MasterCopy.h"

#include "data/TDM.h"
#include "masterdata/MasterRules.h"

namespace hv {

namespace {

CopyOutcome failed(TDM& dm, const StoreError& e) {
    dm.TblarlistaPostError(QStringLiteral("Tblgarnitur"), e);
    return {CopyResult::Failed, 0};
}

} // namespace

CopyOutcome copySet(TDM& dm, int sourceCode, int targetCode, Prompter& prompter) {
    // The old dialog compared the two codes as decimal texts: the same as comparing numbers.
    if (sourceCode == targetCode) {
        prompter.message(QStringLiteral("A másolandó és cél\r garnitura megegyezik"), Prompter::Kind::Warning);
        return {CopyResult::SameSourceAndTarget, 0};
    }
    Store& store = dm.store();
    // A single row under the target code is enough to refuse, so copied rows are not mixed with
    // those of an existing set.
    if (!store.select("garnitura", "\"Garkod\" = ?", {targetCode}).isEmpty()) {
        prompter.message(QStringLiteral("A garnitura már létezik"), Prompter::Kind::Warning);
        return {CopyResult::TargetOccupied, 0};
    }
    // The source is read before the question is asked. A source without rows still ends as Copied,
    // with a count of 0.
    const QList<Row> rows = store.select("garnitura", "\"Garkod\" = ?", {sourceCode});
    if (!prompter.askOkCancel(QStringLiteral("Garnitura létrehozható?")))
        return {CopyResult::Cancelled, 0};
    try {
        Store::Transaction tx(store);
        // The values inserted below must stay in the order of this field list. Only Garkod
        // changes; the rest is taken over from the source row.
        Store::BulkInserter ins(store, "garnitura", {"Garkod", "Modulkod", "Meretkod", "Darab", "Getriebe"}, true);
        for (const Row& r : rows)
            ins.insert({targetCode, r.value("Modulkod"), r.value("Meretkod"), r.value("Darab"), r.value("Getriebe")});
        tx.commit();
    } catch (const StoreError& e) {
        return failed(dm, e);
    }
    return {CopyResult::Copied, int(rows.size())};
}

CopyOutcome copyModule(TDM& dm, const QString& sourceCode, const QString& targetCode, Prompter& prompter) {
    // Trimming comes before the comparison, so "AB " and "AB" count as the same module.
    const QString source = sourceCode.trimmed(), target = targetCode.trimmed();
    if (source == target) {
        prompter.message(QStringLiteral("A másolamdó és cél modul megegyezik!"), Prompter::Kind::Warning);
        return {CopyResult::SameSourceAndTarget, 0};
    }
    Store& store = dm.store();
    // A module's rows live under a code of the module names; any other code makes rows no list can show.
    const TableDef& names = *findTable(QStringLiteral("modulnev"));
    // Stays null when normalise throws, so that the test below handles a code that cannot be
    // stored and one without a module name in the same way.
    QVariant code;
    try {
        code = Store::normalise(names, *names.field("Modulkod"), target);
    } catch (const StoreError&) {
        // Too long for a module code: no module name has it.
    }
    if (code.isNull() || !store.findFirst("modulnev", "Modulkod", code)) {
        prompter.message(
            QStringLiteral("Der Zielcode \"%1\" ist kein Modulname; legen Sie den Modulnamen zuerst an.").arg(target),
            Prompter::Kind::Warning);
        return {CopyResult::TargetNotAModule, 0};
    }
    // Existing rows under the target code must be deleted by the user first; the copy neither
    // overwrites nor adds to them.
    if (store.findFirst("modul", "Modulkod", target)) {
        prompter.message(QStringLiteral("A cél modul már tartalmaz adatokat!\rMásolás elött kérem törölni!"),
                         Prompter::Kind::Warning);
        return {CopyResult::TargetOccupied, 0};
    }
    const QList<Row> rows = store.select("modul", "\"Modulkod\" = ?", {source});
    try {
        Store::Transaction tx(store);
        // As in copySet, field list and value list must keep the same order; only Modulkod is
        // replaced.
        Store::BulkInserter ins(
            store, "modul", {"Modulkod", "BSNR", "TSBSNR", "Min", "Max", "Szinkod", "Nyitaskod", "Mennyiseg"}, true);
        for (const Row& r : rows)
            ins.insert({target, r.value("BSNR"), r.value("TSBSNR"), r.value("Min"), r.value("Max"), r.value("Szinkod"),
                        r.value("Nyitaskod"), r.value("Mennyiseg")});
        tx.commit();
    } catch (const StoreError& e) {
        dm.TblarlistaPostError(QStringLiteral("Tblmodulkarb"), e);
        return {CopyResult::Failed, 0};
    }
    return {CopyResult::Copied, int(rows.size())};
}

// Start 10 and step 5 give three types the numbers 10, 15 and 20. The number follows from the
// position in typeCodes, so if the second type is gone, the third still gets 20.
int renumberTypes(TDM& dm, const QList<int>& typeCodes, int start, int step) {
    if (step == 0)
        step = 1;
    Store& store = dm.store();
    int done = 0;
    try {
        Store::Transaction tx(store);
        // Each row is found by its code: a new Sorsz may move it in the list's order.
        for (int i = 0; i < typeCodes.size(); ++i) {
            const auto row = store.findFirst("tipus", "Tipuskod", typeCodes[i]);
            if (!row)
                continue;
            Row change;
            change.rowid = row->rowid;
            // Widening to 64 bits before multiplying keeps large starts and steps from overflowing
            // int.
            change.set("Sorsz", qint64(start) + qint64(i) * step);
            store.update("tipus", change);
            ++done;
        }
        tx.commit();
    } catch (const StoreError& e) {
        dm.TblarlistaPostError(QStringLiteral("tbltipus"), e);
        // -1 tells a store error apart from 0, which means that none of the codes was found.
        return -1;
    }
    return done;
}

} // namespace hv
