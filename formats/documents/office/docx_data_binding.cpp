// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/docx_data_binding.h"

#include "formats/documents/common/document_budget.h"

#include <QDir>
#include <QFileInfo>

namespace gdx::fmt::detail {
namespace {

// A data part of a few elements per bound control; one past these is not kept, and its
// controls show the text they stored.
constexpr std::size_t kMaxBoundElements = std::size_t {1} << 20;
// Counted in UTF-16 units over every text piece of the part, whichever element it sits in. Passing
// the limit leaves no partial tree, since the constructor then empties it.
constexpr std::size_t kMaxBoundText = kMaxDocumentText / 4;
// A document binds to a handful of parts; past these many, further ones are not looked at.
constexpr std::size_t kMaxStores = 1024;

// "xmlns:ns0='uri' xmlns:ns1='uri'" as a prefix's namespace; nothing for an unbound prefix.
std::optional<QString> NamespaceOf(QStringView prefix, QStringView prefixes)
{
    const QString declaration = QStringLiteral("xmlns:") + prefix.toString() + u'=';
    // For prefix ns0 in "xmlns:ns0='u'" the declaration is ten characters long, so `open` is 10,
    // the quote; `close` is 12 and the slice between them is "u".
    for (qsizetype at = prefixes.indexOf(declaration); at >= 0; at = prefixes.indexOf(declaration, at + 1)) {
        // A match must begin the string or follow a space; otherwise the tail of a longer word
        // would be taken for a declaration.
        if (at > 0 && !prefixes[at - 1].isSpace())
            continue;
        const qsizetype open = at + declaration.size();
        if (open >= prefixes.size() || (prefixes[open] != u'\'' && prefixes[open] != u'"'))
            return std::nullopt;
        // The closing quote must be of the same kind as the opening one, so the other kind may
        // occur within the URI.
        const qsizetype close = prefixes.indexOf(prefixes[open], open + 1);
        if (close < 0)
            return std::nullopt;
        return prefixes.sliced(open + 1, close - open - 1).toString();
    }
    return std::nullopt;
}

// The value of the attribute named `name` in any namespace.
QStringView AttributeNamed(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value();
    return {};
}

}  // namespace

BoundXml::BoundXml(const ZipContainer& zip, const QString& part)
{
    const QByteArray name = part.toUtf8();
    if (!zip.Has(name.constData()))
        return;
    ZipContainer::XmlStream stream(zip, name.constData());
    QXmlStreamReader& xml = stream.Xml();
    elements_.emplace_back();  // the document, whose one child is the root element
    // Indexes of the elements around the reading position, innermost last. The document stays at
    // the bottom, so a size of 1 after the loop means that every element was closed.
    std::vector<int> open = {0};
    std::size_t text = 0;
    for (;;) {
        const auto token = stream.Next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            // The root is still open when this limit is reached, so the check after the loop sees
            // more than one open element and discards the tree.
            if (elements_.size() >= kMaxBoundElements)
                break;
            const int index = static_cast<int>(elements_.size());
            // Children are kept as indexes because growing `elements_` may move its elements. For
            // the same reason `element` below is good only until the next emplace_back.
            elements_[static_cast<std::size_t>(open.back())].children.push_back(index);
            Element& element = elements_.emplace_back();
            element.ns = xml.namespaceUri().toString();
            element.name = xml.name().toString();
            // Text is stored once and shared by range: "<a>x<b>y</b>z</a>" stores x, y, z, giving
            // a the range [0, 3) and b the range [1, 2).
            element.firstText = texts_.size();
            open.push_back(index);
        } else if (token == QXmlStreamReader::EndElement && open.size() > 1) {
            elements_[static_cast<std::size_t>(open.back())].endText = texts_.size();
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters && open.size() > 1) {
            text += static_cast<std::size_t>(xml.text().size());
            if (text > kMaxBoundText)
                break;
            texts_.push_back(xml.text().toString());
        }
    }
    // Only a part read whole to its end is shown from.
    if (stream.Error().Failed() || open.size() != 1) {
        elements_.clear();
        texts_.clear();
    }
    elements_.shrink_to_fit();
}

// Goes down from the document one step at a time, taking a single child at each. An element
// without text gives an empty string, which is distinct from the nothing returned when no element
// is selected.
std::optional<QString> BoundXml::Value(QStringView path, QStringView prefixes, std::size_t& work) const
{
    if (elements_.empty() || !path.startsWith(u'/'))
        return std::nullopt;
    int at = 0;
    // The split keeps empty steps, so "//name" or a trailing slash yields one, and the check for
    // an empty name below refuses the path.
    for (QStringView step : path.sliced(1).split(u'/')) {
        // name, or prefix:name, and at most one position: "item[2]".
        qsizetype position = 1;
        const qsizetype bracket = step.indexOf(u'[');
        if (bracket >= 0) {
            if (!step.endsWith(u']'))
                return std::nullopt;
            bool ok = false;
            // In "item[2]" the bracket is at 4 and the size is 7, so one character, "2", is
            // parsed. For "item[1][2]" it would be "1][2", which is no number and is refused.
            position = step.sliced(bracket + 1, step.size() - bracket - 2).trimmed().toLongLong(&ok);
            if (!ok || position < 1)
                return std::nullopt;
            step = step.first(bracket);
        }
        // Stays empty for a step without a prefix, which then matches only elements in no
        // namespace, as in XPath 1.0.
        QString ns;
        const qsizetype colon = step.indexOf(u':');
        if (colon >= 0) {
            const auto bound = NamespaceOf(step.first(colon), prefixes);
            if (!bound)
                return std::nullopt;
            ns = *bound;
            step = step.sliced(colon + 1);
        }
        if (step.isEmpty() || step.contains(u'*') || step.contains(u'(') || step.contains(u'@'))
            return std::nullopt;
        int found = -1;
        for (int child : elements_[static_cast<std::size_t>(at)].children) {
            // `work` belongs to the caller and is shared by all its lookups: once it reaches zero,
            // later paths find nothing either.
            if (work == 0)
                return std::nullopt;
            --work;
            const Element& element = elements_[static_cast<std::size_t>(child)];
            // The position counts down only on a child whose name and namespace both match, so the
            // order of the tests matters. For "item[2]" over children note, item, item it goes
            // from 2 to 1 to 0 at the third.
            if (element.name == step && element.ns == ns && --position == 0) {
                found = child;
                break;
            }
        }
        if (found < 0)
            return std::nullopt;
        at = found;
    }
    if (at == 0)
        return std::nullopt;
    const Element& element = elements_[static_cast<std::size_t>(at)];
    QString value;
    for (std::size_t i = element.firstText; i < element.endText; ++i)
        value += texts_[i];
    return value;
}

std::optional<QString> DataBindings::Value(QStringView storeId, QStringView path, QStringView prefixes)
{
    if (!indexed_)
        IndexStores();
    // The id must be trimmed and capitalised just as IndexStores does for its keys, or the lookup
    // would miss.
    const QString id = storeId.trimmed().toString().toUpper();
    auto store = stores_.find(id);
    if (store == stores_.end()) {
        const auto part = storeParts_.find(id);
        if (part == storeParts_.end())
            return std::nullopt;
        // A part that could not be read is kept too, as an empty tree, so further controls naming
        // it do not read it again.
        store = stores_.try_emplace(id, zip_, part->second).first;
    }
    return store->second.Value(path, prefixes, work_);
}

// Each custom XML part's properties part, named by its relationships, gives its store's id.
void DataBindings::IndexStores()
{
    // Set before any work, so a document in which no store is found is not searched again for each
    // control.
    indexed_ = true;
    // Word binds its document properties as stores of fixed ids: the core properties (title,
    // author, ...) and the application's (company, manager, ...).
    if (!properties_.core.isEmpty())
        storeParts_.try_emplace(QStringLiteral("{6C3C8BC8-F283-45AE-878A-BAB7291924A1}"), properties_.core);
    if (!properties_.extended.isEmpty())
        storeParts_.try_emplace(
            QStringLiteral("{6668398D-A668-4E3E-A5EB-62B293D839F1}"), properties_.extended);
    for (std::size_t i = 0; i < parts_.size() && i < kMaxStores; ++i) {
        const QString& part = parts_[i];
        // "customXml/item1.xml" gives the folder "customXml/" and the relationships part
        // "customXml/_rels/item1.xml.rels". Without a slash the folder is empty.
        const QString folder = part.left(part.lastIndexOf(u'/') + 1);
        const QByteArray rels =
            (folder + QStringLiteral("_rels/") + QFileInfo(part).fileName() + QStringLiteral(".rels"))
                .toUtf8();
        if (!zip_.Has(rels.constData()))
            continue;
        QString properties;
        {
            ZipContainer::XmlStream stream(zip_, rels.constData());
            for (auto token = stream.Next();
                 token != QXmlStreamReader::Invalid && token != QXmlStreamReader::EndDocument;
                 token = stream.Next()) {
                QXmlStreamReader& xml = stream.Xml();
                if (token == QXmlStreamReader::StartElement && xml.name() == u"Relationship" &&
                    AttributeNamed(xml, u"Type").endsWith(u"/customXmlProps")) {
                    const QStringView target = AttributeNamed(xml, u"Target");
                    // A target with a leading slash counts from the package's root, any other from
                    // the part's own folder.
                    properties =
                        target.startsWith(u'/') ? target.sliced(1).toString() : folder + target.toString();
                    break;
                }
            }
        }
        // Resolves "." and ".." in a relative target, since the result is looked up as an entry
        // name: "customXml/../props.xml" becomes "props.xml".
        const QByteArray name = QDir::cleanPath(properties).toUtf8();
        if (properties.isEmpty() || !zip_.Has(name.constData()))
            continue;
        ZipContainer::XmlStream stream(zip_, name.constData());
        for (auto token = stream.Next();
             token != QXmlStreamReader::Invalid && token != QXmlStreamReader::EndDocument;
             token = stream.Next()) {
            if (token == QXmlStreamReader::StartElement) {  // the root, ds:datastoreItem
                const QString id = AttributeNamed(stream.Xml(), u"itemID").trimmed().toString().toUpper();
                // Where two parts declare the same id, the earlier one in `parts_` keeps it.
                if (!id.isEmpty())
                    storeParts_.try_emplace(id, part);
                break;
            }
        }
    }
}

}  // namespace gdx::fmt::detail
