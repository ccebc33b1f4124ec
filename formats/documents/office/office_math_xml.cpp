// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an equation's XML (Office Math, MathML) into the tree office_math.cpp gives as text;
// kept apart so that a reader of equations from elsewhere (RTF) does not bring the zip
// container in.
#include "formats/documents/office/office_math_xml.h"

namespace gdx::fmt::detail {
namespace {

// An equation is a few dozen elements; a larger one keeps its first ones and its text within
// this much.
constexpr std::size_t kMaxNodes = 1 << 16;
constexpr qsizetype kMaxText = 1 << 20;

using Node = MathNode;

const QString kOfficeMath = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/math");

class Reader {
public:
    Reader(ZipContainer::XmlStream& stream, bool (*inNamespace)(QStringView))
        : stream_(stream), inNamespace_(inNamespace)
    {
    }

    // The element just started, with what it holds.
    Node Read()
    {
        Node root = Start();
        std::vector<Node*> open = {&root};
        for (int depth = 1; depth > 0;) {
            const auto token = stream_.Next();
            if (token == QXmlStreamReader::Invalid)
                break;
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                const bool kept =
                    nodes_ < kMaxNodes && open.back() && inNamespace_(stream_.Xml().namespaceUri());
                open.push_back(kept ? &open.back()->children.emplace_back(Start()) : nullptr);
                nodes_ += kept;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                open.pop_back();
            } else if (token == QXmlStreamReader::Characters && open.back() && text_ < kMaxText &&
                (open.back()->name == u"t" || !inNamespace_(kOfficeMath))) {
                const QStringView text = stream_.Xml().text();
                open.back()->value += text;
                text_ += text.size();
            }
        }
        return root;
    }

private:
    Node Start()
    {
        QXmlStreamReader& xml = stream_.Xml();
        Node node;
        node.name = xml.name().toString();
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (a.name() == u"val" && IsOfficeMathNamespace(a.namespaceUri())) {
                node.value = a.value().left(64).toString();
                node.hasValue = true;
            } else if (a.namespaceUri().isEmpty() &&
                (a.name() == u"display" || a.name() == u"mathvariant" || a.name() == u"encoding")) {
                node.attribute = a.value().left(64).toString();  // MathML's
            }
        }
        return node;
    }

    ZipContainer::XmlStream& stream_;
    bool (*inNamespace_)(QStringView);
    std::size_t nodes_ = 0;
    qsizetype text_ = 0;
};

}  // namespace

QString ReadOfficeMath(ZipContainer::XmlStream& stream)
{
    return RenderOfficeMath(Reader(stream, IsOfficeMathNamespace).Read());
}

QString ReadMathMl(ZipContainer::XmlStream& stream, bool& display)
{
    const Node root = Reader(stream, IsMathMlNamespace).Read();
    display = root.attribute == u"block";
    return RenderMathMl(root);
}

}  // namespace gdx::fmt::detail
