#pragma once
#include <QCheckBox>

// Check box with the value 0 or 1; Click is raised for every change of the value,
// by the user or by the program.
class xpCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit xpCheck(QWidget *parent = nullptr);
    xpCheck(const QString &caption, QWidget *parent = nullptr);

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }
    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

signals:
    void Click();
};
