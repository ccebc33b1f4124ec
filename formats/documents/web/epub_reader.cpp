// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/web/epub_reader.h"

#include "formats/documents/common/document_model.h"
#include "formats/documents/web/html_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <map>
#include <vector>

namespace gdx::fmt {
namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("EpubReader", text);
}

Failure Damaged(const QString& detail)
{
    return Failure::Because(Failure::Kind::Damaged, Tr("the book is damaged (%1)").arg(detail));
}

struct ManifestItem {
    QString path;  // inside the container
    QString mediaType;
    QString properties;
};

struct Package {
    QString path;
    std::map<QString, ManifestItem> manifest;  // by id
    QStringList spine;                         // container paths, reading order
    QSet<QString> xhtml;                       // the pages that are XHTML by their media type
    QString ncxId;
    QStringList names;  // the book's title and authors
};

// A chapter the table of contents names: the page it starts on, the element (empty: the
// page's start), its title.
struct ContentsEntry {
    QString path;
    QString fragment;
    QString title;
};

QString Folder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A reference inside the book, relative to the file `base`: its container path and
// fragment; empty for one that leaves the book (a scheme, or a path above its root).
std::pair<QString, QString> Resolve(const QString& base, QStringView href)
{
    const QUrl url(href.toString());
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty())
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u'/'))
        return {};
    const QString joined = path.isEmpty() ? base : QDir::cleanPath(Folder(base) + path);
    if (joined.startsWith(QLatin1StringView("../")) || joined == u"..")
        return {};
    return {joined, url.fragment(QUrl::FullyDecoded)};
}

bool ReadFile(const ZipContainer& zip, const QString& path, std::string& out, Failure& error)
{
    // A page is read whole for the HTML parser, up to the size one HTML page may have.
    const QByteArray name = path.toUtf8();
    if (!zip.Has(name.constData())) {
        error = Damaged(Tr("%1 is missing").arg(path));
        return false;
    }
    if (!zip.ReadSmall(name.constData(), kMaxHtmlPage, out, error))
        return false;
    return true;
}

// Walks an XML entry; `start` sees each start element, false from it stops.
template <typename Visit>
bool WalkXml(const ZipContainer& zip, const QString& path, Failure& error, Visit visit)
{
    const QByteArray name = path.toUtf8();
    if (!zip.Has(name.constData())) {
        error = Damaged(Tr("%1 is missing").arg(path));
        return false;
    }
    ZipContainer::XmlStream stream(zip, name.constData());
    for (;;) {
        const auto token = stream.Next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        visit(token, stream.Xml());
    }
    error = stream.Error();
    return !error.Failed();
}

// The text of an element, gathered token by token (the entry is still being inflated).
struct Gathered {
    int depth = 0;  // > 0 while inside the element
    QString text;
    void Token(QXmlStreamReader::TokenType token, const QXmlStreamReader& xml)
    {
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Characters && text.size() < 4096)
            text += xml.text();
    }
};

bool RootFile(const ZipContainer& zip, QString& path, Failure& error)
{
    const bool ok = WalkXml(zip, QStringLiteral("META-INF/container.xml"), error,
        [&](QXmlStreamReader::TokenType token, QXmlStreamReader& xml) {
            if (token == QXmlStreamReader::StartElement && xml.name() == u"rootfile" && path.isEmpty())
                path = xml.attributes().value(QLatin1StringView("full-path")).toString();
        });
    if (ok && path.isEmpty())
        error = Damaged(Tr("its container names no package"));
    return ok && !path.isEmpty();
}

bool ReadPackage(const ZipContainer& zip, Package& package, Failure& error)
{
    if (!RootFile(zip, package.path, error))
        return false;
    QStringList spineIds;
    Gathered name;
    const bool ok =
        WalkXml(zip, package.path, error, [&](QXmlStreamReader::TokenType token, QXmlStreamReader& xml) {
            if (name.depth > 0) {
                name.Token(token, xml);
                if (name.depth == 0)
                    package.names << name.text.simplified();
                return;
            }
            if (token != QXmlStreamReader::StartElement)
                return;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"item") {
                const auto [path, fragment] = Resolve(package.path, a.value(QLatin1StringView("href")));
                package.manifest[a.value(QLatin1StringView("id")).toString()] = {path,
                    a.value(QLatin1StringView("media-type")).toString(),
                    a.value(QLatin1StringView("properties")).toString()};
            } else if (xml.name() == u"itemref") {
                if (a.value(QLatin1StringView("linear")) != u"no")
                    spineIds << a.value(QLatin1StringView("idref")).toString();
            } else if (xml.name() == u"spine") {
                package.ncxId = a.value(QLatin1StringView("toc")).toString();
            } else if ((xml.name() == u"title" || xml.name() == u"creator") &&
                xml.namespaceUri() == u"http://purl.org/dc/elements/1.1/") {
                name = {1, {}};
            }
        });
    if (!ok)
        return false;
    for (const QString& id : spineIds)
        if (const auto item = package.manifest.find(id);
            item != package.manifest.end() && !item->second.path.isEmpty()) {
            package.spine << item->second.path;
            if (item->second.mediaType.trimmed().compare(u"application/xhtml+xml", Qt::CaseInsensitive) == 0)
                package.xhtml.insert(item->second.path);
        }
    if (package.spine.isEmpty()) {
        error = Damaged(Tr("its package lists no pages to read"));
        return false;
    }
    return true;
}

// The EPUB 3 navigation document's table of contents: the entries of its first list.
bool NavEntries(
    const ZipContainer& zip, const QString& path, std::vector<ContentsEntry>& entries, Failure& error)
{
    int tocDepth = 0, listDepth = 0;
    Gathered link;
    QString href;
    return WalkXml(zip, path, error, [&](QXmlStreamReader::TokenType token, QXmlStreamReader& xml) {
        if (link.depth > 0) {
            link.Token(token, xml);
            if (link.depth == 0) {
                --tocDepth;
                const auto [target, fragment] = Resolve(path, href);
                if (!target.isEmpty())
                    entries.push_back({target, fragment, link.text.simplified()});
            }
            return;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (tocDepth > 0)
                ++tocDepth;
            if (xml.name() == u"nav" && tocDepth == 0) {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"type" && a.value().split(u' ').contains(u"toc"))
                        tocDepth = 1;
                return;
            }
            if (tocDepth == 0)
                return;
            if (xml.name() == u"ol")
                ++listDepth;
            if (xml.name() == u"a" && listDepth == 1) {
                href = xml.attributes().value(QLatin1StringView("href")).toString();
                link = {1, {}};
            }
        } else if (token == QXmlStreamReader::EndElement && tocDepth > 0) {
            if (xml.name() == u"ol")
                --listDepth;
            --tocDepth;
        }
    });
}

// The EPUB 2 toc.ncx: the navigation points at the top of its map.
bool NcxEntries(
    const ZipContainer& zip, const QString& path, std::vector<ContentsEntry>& entries, Failure& error)
{
    int depth = 0;
    Gathered label;
    bool labelled = false;
    return WalkXml(zip, path, error, [&](QXmlStreamReader::TokenType token, QXmlStreamReader& xml) {
        if (label.depth > 0) {
            label.Token(token, xml);
            return;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"navPoint") {
                ++depth;
                labelled = false;
                label = {};
            } else if (depth == 1 && xml.name() == u"text" && !labelled) {
                label = {1, {}};
                labelled = true;
            } else if (depth == 1 && xml.name() == u"content") {
                const auto [target, fragment] =
                    Resolve(path, xml.attributes().value(QLatin1StringView("src")));
                if (!target.isEmpty())
                    entries.push_back({target, fragment, label.text.simplified()});
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"navPoint") {
            --depth;
        }
    });
}

bool ContentsOf(
    const ZipContainer& zip, const Package& package, std::vector<ContentsEntry>& entries, Failure& error)
{
    for (const auto& [id, item] : package.manifest)
        if (item.properties.split(u' ').contains(u"nav") && !item.path.isEmpty())
            return NavEntries(zip, item.path, entries, error);
    if (const auto ncx = package.manifest.find(package.ncxId);
        ncx != package.manifest.end() && !ncx->second.path.isEmpty())
        return NcxEntries(zip, ncx->second.path, entries, error);
    return true;
}

// The DRM scheme that encrypts the book's pages, by the file it keeps beside them; empty when
// no page is encrypted (fonts alone may be, as publishers obfuscate them). False when the
// list of encrypted files cannot be read.
bool DrmScheme(const ZipContainer& zip, const Package& package, QString& scheme, Failure& error)
{
    if (!zip.Has("META-INF/encryption.xml"))
        return true;
    const QSet<QString> pages(package.spine.begin(), package.spine.end());
    bool pageEncrypted = false;
    const bool read = WalkXml(zip, QStringLiteral("META-INF/encryption.xml"), error,
        [&](QXmlStreamReader::TokenType token, QXmlStreamReader& xml) {
            if (token == QXmlStreamReader::StartElement && xml.name() == u"CipherReference") {
                const auto [path, fragment] =
                    Resolve(QString(), xml.attributes().value(QLatin1StringView("URI")));
                if (pages.contains(path))
                    pageEncrypted = true;
            }
        });
    if (!read || !pageEncrypted)
        return read;
    scheme = zip.Has("META-INF/rights.xml") ? QStringLiteral("Adobe ADEPT")
        : zip.Has("META-INF/sinf.xml")      ? QStringLiteral("Apple FairPlay")
        : zip.Has("META-INF/license.lcpl")  ? QStringLiteral("Readium LCP")
                                            : Tr("its pages are encrypted");
    return true;
}

// A title page holds the book's title and authors and nothing else: the calculator's book
// carries neither, and it is no chapter of the book.
bool IsTitlePage(const DocumentModel& page, const Package& package)
{
    if (page.blocks.empty() || package.names.isEmpty())
        return false;
    for (const DocumentBlock& block : page.blocks)
        if (!package.names.contains(block.text.simplified()))
            return false;
    return true;
}

// An image of the book's own, by a page's reference to it.
QString TakeImage(const ZipContainer& zip, BookImages& images, const QString& page, const QString& href)
{
    const QString path = Resolve(page, href).first;
    if (path.isEmpty()) {
        images.Refuse(href, Tr("it is outside the book, which alone is read"));
        return {};
    }
    return images.Take(path, QFileInfo(path).completeBaseName(),
        [&](QByteArray& bytes) { return ReadContainedImage(zip, path, bytes); });
}

}  // namespace

bool IsEpub(const ZipContainer& zip)
{
    std::string mimetype;
    Failure error;
    if (zip.Has("mimetype") && zip.ReadSmall("mimetype", 256, mimetype, error))
        return QByteArrayView(mimetype).trimmed() == "application/epub+zip";
    return zip.Has("META-INF/container.xml") && !zip.Has("content.xml");
}

LoadedText ReadEpub(const ZipContainer& zip, ChapterMode chapters)
{
    Package package;
    Failure error;
    if (!ReadPackage(zip, package, error))
        return {{}, {}, error};
    QString scheme;
    if (!DrmScheme(zip, package, scheme, error))
        return {{}, {}, error};
    if (!scheme.isEmpty())
        return {{}, {},
            Failure::Because(
                Failure::Kind::NotReadable, Tr("the book is protected by DRM (%1)").arg(scheme))};
    std::vector<ContentsEntry> entries;
    if (!ContentsOf(zip, package, entries, error))
        return {{}, {}, error};
    std::map<QString, ChapterAnchors> anchors;
    for (const ContentsEntry& entry : entries)
        anchors[entry.path].try_emplace(entry.fragment, entry.title);

    LoadedText loaded;
    detail::DocumentText out(loaded.unmapped);
    const ChapterAnchors none;
    BookImages images;
    bool front = true;  // no page written yet
    for (const QString& page : package.spine) {
        std::string bytes;
        if (!ReadFile(zip, page, bytes, error))
            return {{}, {}, error};
        const auto pageAnchors = anchors.find(page);
        const PageImages pageImages = [&](const QString& src) {
            return TakePageImage(images, src,
                [&](const QString& href, const QString&) { return TakeImage(zip, images, page, href); });
        };
        DocumentModel model;
        const PageSyntax syntax = package.xhtml.contains(page) ? PageSyntax::Xhtml : PageSyntax::Html;
        if (!AddHtml(bytes, model, error, pageAnchors == anchors.end() ? none : pageAnchors->second,
                pageImages, syntax))
            return {{}, {}, error};
        // A page the contents name further in is a chapter, even one that holds only the
        // book's title (a half-title in front of a part); at the front it is the title page.
        if ((front || pageAnchors == anchors.end()) && IsTitlePage(model, package))
            continue;
        WriteBlocks(model, out, chapters);
        front = front && model.blocks.empty();
        if (out.Budget().Exceeded())
            break;
    }
    if (out.FinishInto(loaded, chapters))
        images.Finish(loaded);
    return loaded;
}

}  // namespace gdx::fmt
