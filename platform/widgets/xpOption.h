#pragma once
#include <QRadioButton>

// Option button; options with the same parent exclude each other. Click is raised
// when it becomes selected, by the user or by the program.
class xpOption : public QRadioButton {
    Q_OBJECT
public:
    explicit xpOption(QWidget *parent = nullptr);
    xpOption(const QString &caption, QWidget *parent = nullptr);

    bool Value() const { return isChecked(); }
    void setValue(bool selected) { setChecked(selected); }
    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

signals:
    void Click();
};
