#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// Asks the user to pick one text from a list: a bold prompt, a drop-down
// list, OK (the default button) and Cancel.
class ComboDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ComboDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~ComboDialog() override;

    void setList(const QString& prompt, const QStringList& items);
    // The list's current text: the first item until the user picks another,
    // empty for an empty list.
    QString selection() const;

    QLabel* textLabel1;
    QComboBox* comboBox1;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;

public slots:
    virtual void languageChange();
};
