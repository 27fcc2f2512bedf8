#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary program folder and settings store for one test; both are restored
// to nothing when it goes away.
class TestEnvironment {
public:
    // A seeded folder is one after the first start: the shipped resources, and the
    // page templates in scripts/ as the template installer leaves them.
    explicit TestEnvironment(bool seedProgramFolder = false);
    ~TestEnvironment();

    QString programFolder() const { return m_dir.path() + "/program"; }
    QString configFolder() const { return m_dir.path() + "/config"; }
    QString root() const { return m_dir.path(); }
    QString file(const QString &relative) const { return programFolder() + "/" + relative; }

    // Copies the shipped page templates into scripts/.
    void installShippedPageTemplates() const;

    // Writes bytes as they are.
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// The project's source folder (for test data).
QString sourceFolder();
