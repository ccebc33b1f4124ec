// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files the window tests put on disk and read back, and the smallest Word document that
// Open Text takes for one.
#include "tests/support/zip_writer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <string>

namespace gdx::test {

// "<unreadable>" rather than nothing, so that a missing file never passes for an empty one.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A .docx of one paragraph; `text` goes into the XML as it is.
inline QByteArray Docx(const std::string& text)
{
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    return QByteArray::fromStdString(ZipBytes({
        {"[Content_Types].xml", "<Types/>"},
        {"word/document.xml",
            "<w:document " + w + "><w:body><w:p><w:r><w:t>" + text +
                "</w:t></w:r></w:p></w:body></w:document>"},
    }));
}

}  // namespace gdx::test
