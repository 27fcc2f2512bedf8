#pragma once
#include <QIconEngine>
#include <QString>

// The pictures of the editor's tool-bar buttons, drawn with lines and Latin
// letters only, so they show whatever fonts the system has. icon() prefers the
// desktop's icon theme where it has a matching icon.
class HTMLedToolIcon : public QIconEngine {
public:
    explicit HTMLedToolIcon(const QString &id) : m_id(id) {}

    // Icon for a tool-bar button id; null for an unknown id.
    static QIcon icon(const QString &id);
    // Whether a button id has a drawing of its own.
    static bool isKnown(const QString &id);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override { return new HTMLedToolIcon(m_id); }
    QString key() const override { return QStringLiteral("HTMLedToolIcon"); }

private:
    QString m_id;
};
