#pragma once
#include <QString>

// The HTML as the editor saves it (UTF-8): every charset the document declares
// reads "utf-8", and a document that declares none gets a declaration.
QString htmledWithUtf8Charset(const QString &html);
