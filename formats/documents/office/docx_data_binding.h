// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data a Word document's content controls are bound to: XML parts of the document's own
// (customXml/item1.xml, ...), each known by the id its properties part gives it. Word shows a
// bound control with the value its path selects there, whatever text the control stored.
#include "formats/documents/zip/zip_container.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

namespace gdx::fmt::detail {

// One XML part as a tree of elements, with its text in document order.
class BoundXml {
public:
    // The part read from `zip`; an empty tree when it is damaged or larger than a few of
    // the largest books.
    BoundXml(const ZipContainer& zip, const QString& part);

    // The text of the element `path` selects ("/invoice[1]/customer/name"), its prefixes
    // bound by `prefixes` ("xmlns:ns0='http://...'"); nothing when the path selects no
    // element or asks more than a path of element names and positions, or when looking
    // would take more than `work` elements more (it is spent as they are looked at).
    std::optional<QString> Value(QStringView path, QStringView prefixes, std::size_t& work) const;

private:
    struct Element {
        QString ns;
        QString name;
        std::vector<int> children;
        std::size_t firstText = 0;  // its text and its descendants' are texts_[firstText, endText)
        std::size_t endText = 0;
    };
    std::vector<Element> elements_;  // in document order; elements_[0] is the document itself
    std::vector<QString> texts_;
};

// The bound data of one document: its custom XML parts, each read the first time a control
// names it.
class DataBindings {
public:
    // The package's parts of document properties, as its relationships name them.
    struct Properties {
        QString core;
        QString extended;
    };

    // `parts`: the custom XML parts the document's relationships name.
    DataBindings(const ZipContainer& zip, std::vector<QString> parts, Properties properties)
        : zip_(zip), parts_(std::move(parts)), properties_(std::move(properties))
    {
    }

    // The value a control bound to `path` in the store `storeId` shows, if the document
    // holds that store and the path selects an element of it.
    std::optional<QString> Value(QStringView storeId, QStringView path, QStringView prefixes);

private:
    void IndexStores();

    const ZipContainer& zip_;
    std::vector<QString> parts_;
    Properties properties_;
    bool indexed_ = false;
    std::unordered_map<QString, QString> storeParts_;  // by id, in capitals
    std::unordered_map<QString, BoundXml> stores_;     // by id, as they are read
    // The elements the paths of one document may look at, so that thousands of controls
    // bound into a long part take no longer than reading a book.
    std::size_t work_ = std::size_t {1} << 22;
};

}  // namespace gdx::fmt::detail
