#pragma once

// The field rewriter: replaces one value by another in one field of one table, or counts the rows holding it.

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace hv {

class Store;

class TFrmatir : public QDialog {
    Q_OBJECT
public:
    // `dataFolder`: the data set whose tables are offered first (may be empty).
    explicit TFrmatir(QString dataFolder, QWidget* parent = nullptr);
    ~TFrmatir() override;

    QListWidget* tables() const { return m_tables; }
    QListWidget* fields() const { return m_fields; }
    QLineEdit* mit() const { return m_mit; }
    QLineEdit* mire() const { return m_mire; }
    QLineEdit* mezo() const { return m_mezo; }
    QCheckBox* csakEllenorzes() const { return m_check; }
    // Shows the result or an error; replaceable for tests.
    std::function<void(const QString& text, bool error)> report;

public Q_SLOTS:
    void CsereClick();

private:
    void chooseFolder();
    void fillTables();
    void tableChosen();
    bool storeMode() const;

    QString m_dataFolder;
    QString m_folder; // Paradox folder
    QComboBox* m_source;
    QLineEdit* m_folderEdit;
    QPushButton* m_browse;
    QListWidget* m_tables;
    QListWidget* m_fields;
    QLineEdit* m_mit;
    QLineEdit* m_mire;
    QLineEdit* m_mezo;
    QCheckBox* m_check;
    QPushButton* m_csere;
    QString m_openTable; // the chosen table (name or path); empty: none open
};

} // namespace hv
