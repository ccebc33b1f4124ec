// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/book/book_split.h"

namespace gdx::fmt {

namespace {

// Cursor offset (2 bytes), the first line's mark, the last line's end and the tag.
constexpr std::size_t kVarOverhead = 5;

struct Line {
    std::size_t start = 0, contentEnd = 0, end = 0;  // end: behind the line's end mark
    std::size_t cost = 0;                            // bytes in the variable
    bool chapterStart = false;
};

// A lone CR or LF becomes a line end plus the next line's mark (2 bytes); CR LF does too.
std::vector<Line> SplitLines(std::string_view codes)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < codes.size()) {
        std::size_t end = codes.find_first_of("\r\n", start);
        std::size_t contentEnd = end == std::string_view::npos ? codes.size() : end;
        std::size_t next = contentEnd;
        std::size_t cost = contentEnd - start;
        if (end != std::string_view::npos) {
            next = end + 1;
            if (codes[end] == '\r' && next < codes.size() && codes[next] == '\n')
                ++next;
            cost += 2;
        }
        lines.push_back({start, contentEnd, next, cost, codes.substr(start, contentEnd - start) == "_CHA"});
        start = next;
    }
    return lines;
}

class PartBuilder {
public:
    PartBuilder(std::string_view codes, std::size_t budget, BookSplit& out)
        : codes_(codes), budget_(budget), out_(out)
    {
    }

    bool Fits(std::size_t cost) const { return used_ + cost <= budget_; }
    bool Empty() const { return used_ == 0 && start_ == end_; }

    void Add(std::size_t end, std::size_t cost)
    {
        end_ = end;
        used_ += cost;
    }

    void Close()
    {
        if (!Empty())
            out_.parts.push_back(codes_.substr(start_, end_ - start_));
        start_ = end_;
        used_ = 0;
    }

    // A line larger than a whole part (only zero-width codes make one): full parts of its
    // characters, the rest with the line's end left open.
    void AddHuge(const Line& line)
    {
        std::size_t at = line.start;
        std::size_t cost = line.cost;
        while (cost > budget_) {
            const std::size_t take = std::min(budget_, line.contentEnd - at);
            if (take == 0)
                break;  // a budget smaller than a line end: nothing smaller to cut
            Add(at + take, take);
            Close();
            at += take;
            cost -= take;
        }
        Add(line.end, cost);
    }

private:
    std::string_view codes_;
    std::size_t budget_;
    BookSplit& out_;
    std::size_t start_ = 0, end_ = 0, used_ = 0;
};

}  // namespace

std::size_t TextVarSize(std::string_view codes)
{
    std::size_t size = kVarOverhead;
    for (const Line& line : SplitLines(codes))
        size += line.cost;
    return size;
}

BookSplit SplitBook(std::string_view codes, std::size_t limit)
{
    BookSplit out;
    const std::vector<Line> lines = SplitLines(codes);
    const std::size_t budget = limit > kVarOverhead ? limit - kVarOverhead : 1;
    PartBuilder part(codes, budget, out);
    std::size_t first = 0;
    while (first < lines.size()) {
        std::size_t last = first + 1;  // the chapter is lines [first, last)
        std::size_t cost = lines[first].cost;
        for (; last < lines.size() && !lines[last].chapterStart; ++last)
            cost += lines[last].cost;
        if (!part.Fits(cost))
            part.Close();
        if (part.Fits(cost)) {
            part.Add(lines[last - 1].end, cost);
        } else {
            for (std::size_t i = first; i < last; ++i) {
                if (!part.Fits(lines[i].cost) && !part.Empty()) {
                    part.Close();
                    if (i != first)
                        out.cuts.push_back({first + 1, i + 1});
                }
                if (part.Fits(lines[i].cost)) {
                    part.Add(lines[i].end, lines[i].cost);
                } else {
                    part.AddHuge(lines[i]);
                    out.cuts.push_back({first + 1, i + 1, true});
                }
            }
        }
        first = last;
    }
    part.Close();
    if (out.parts.empty())
        out.parts.push_back(codes);
    return out;
}

QStringList PartNames(const QString& base, std::size_t count)
{
    if (count <= 1)
        return {base};
    const QString last = QString::number(count);
    const QString stem = base.left(8 - last.size());
    QStringList names;
    names.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 1; i <= count; ++i)
        names << stem + QString::number(i);
    return names;
}

QString DescribeCut(const ChapterCut& cut)
{
    return QStringLiteral("the chapter at line %1 is too large for one text variable; "
                          "it was split %2 line %3")
        .arg(cut.chapterLine)
        .arg(cut.insideLine ? QStringLiteral("inside") : QStringLiteral("in front of"))
        .arg(cut.cutLine);
}

}  // namespace gdx::fmt
