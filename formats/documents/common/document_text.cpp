// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_text.h"

#include <utility>

namespace gdx::fmt::detail {

// Routes a document's text into three sinks (the body, the notes, and the boxes written aside),
// which share one budget, and joins the results in Finish. Out picks the sink: a note comes before
// an aside box, and that before the body. Aside boxes and held pictures wait for the body's
// paragraph to end, then take lines behind it. Picture runs and heading lines are remembered by
// offset, so that a chapter's title can go in front of its pictures. Finish or FinishInto comes
// last, once.
DocumentText::DocumentText(Unmapped& unmapped)
    : unmapped_(unmapped),
      body_(unmapped, budget_),
      notes_(notesUnmapped_, budget_),
      aside_(asideUnmapped_, budget_)
{
}

// A run at a time; only a run behind a picture goes through Char, which ends the picture's line.
void DocumentText::Text(QStringView text)
{
    if (text.isEmpty())
        return;
    BodyText();
    // Splitting off the first character lets Char end the picture's line and drop one leading
    // space: " and so" behind a picture starts its own line as "and so".
    if (InBody() && pictureLine_) {
        Char(text.front().unicode());
        text = text.mid(1);
    }
    Out().UnicodeText(text);
}

// The space between a picture and the words behind it starts no line.
void DocumentText::Char(char16_t c)
{
    BodyText();
    if (InBody() && pictureLine_) {
        EndPictureLine();
        if (c == u' ')
            return;
    }
    Out().Unicode(c);
}

void DocumentText::Codes(std::string_view codes)
{
    BodyText();
    Out().Codes(codes);
}

void DocumentText::CodePageBytes(std::string_view bytes)
{
    BodyText();
    Out().CodePageBytes(bytes);
}

// Closes the run of picture lines that pictureRun_ opened and keeps its bounds, which NoteHeading
// compares with the start of the heading. Outside the body, or with no run open, nothing changes.
void DocumentText::BodyText()
{
    if (!InBody() || pictureRun_ == std::string::npos)
        return;
    lastRunStart_ = std::exchange(pictureRun_, std::string::npos);
    lastRunEnd_ = body_.RepeatMark();
}

void DocumentText::EndPictureLine()
{
    if (InBody() && std::exchange(pictureLine_, false))
        body_.ParagraphEnd();
}

// A break behind a picture is its line's end.
void DocumentText::LineBreak()
{
    if (InBody() && std::exchange(pictureLine_, false))
        return body_.ParagraphEnd();
    BodyText();
    Out().LineBreak();
}

void DocumentText::MarkHeading(int level)
{
    if (InBody())
        headingLevel_ = level;
}

// A soft end at a paragraph's start ends nothing: the mark stays for the text to come.
void DocumentText::NoteHeading(bool soft)
{
    if (!InBody() || headingLevel_ == 0)
        return;
    const std::size_t start = body_.ParagraphStart(), end = body_.RepeatMark();
    if (end > start && headings_.size() < kMaxHeadings)
        headings_.push_back(
            {start, end, headingLevel_, lastRunEnd_ == start ? lastRunStart_ : std::string::npos});
    if (end > start || !soft)
        headingLevel_ = 0;
}

void DocumentText::ParagraphEnd()
{
    if (InBody() && !std::exchange(pictureLine_, false) && body_.AtParagraphStart())
        BodyText();  // an empty line stands between the pictures and what follows
    // The heading is noted while its paragraph is still open, because its offsets are the
    // paragraph's start and the current end.
    NoteHeading(false);
    Out().ParagraphEnd();
    PutHeldPictures();
}

void DocumentText::SoftParagraphEnd()
{
    if (InBody())
        pictureLine_ = false;
    NoteHeading(true);
    Out().SoftParagraphEnd();
    PutHeldPictures();
}

void DocumentText::PictureAfterParagraph(const QString& name)
{
    if (!inNote_ && !name.isEmpty())
        held_ << name;
}

void DocumentText::FloatingPicture(const QString& name)
{
    if (body_.AtParagraphStart() || pictureLine_)
        Picture(name);
    else
        PictureAfterParagraph(name);
}

void DocumentText::BeginBox(bool floats)
{
    // A box inside one written aside goes aside too, whether it floats or not. boxes_ keeps each
    // answer, so asides_ is back at 0 only when the outermost aside box ends.
    const bool aside = asides_ > 0 || (floats && InBody() && !body_.AtParagraphStart() && !pictureLine_);
    boxes_.push_back(aside);
    if (aside)
        ++asides_;
}

void DocumentText::EndBox()
{
    if (boxes_.empty())
        return;
    if (boxes_.back()) {
        aside_.SoftParagraphEnd();
        --asides_;
    }
    boxes_.pop_back();
}

void DocumentText::PutAside()
{
    std::string lines = aside_.TakeLinesFrom(0);
    if (lines.empty())
        return;
    BodyText();
    body_.SoftParagraphEnd();
    body_.PutLines(lines, asideUnmapped_);
    asideUnmapped_ = {};
}

void DocumentText::PutHeldPictures()
{
    // A paragraph that ends inside a note or an aside box releases nothing: what is held belongs
    // behind the body's paragraph.
    if (!InBody())
        return;
    PutAside();
    // held_ is emptied before the loop, since Picture may hold a name again.
    for (const QString& name : std::exchange(held_, {}))
        Picture(name);
}

void DocumentText::Picture(const QString& name)
{
    if (inNote_ || name.isEmpty())
        return;
    if (asides_ > 0 || (!body_.AtParagraphStart() && !pictureLine_ && !body_.AfterSpace()))
        return PictureAfterParagraph(name);
    EndPictureLine();
    body_.SoftParagraphEnd();
    if (pictureRun_ == std::string::npos)
        pictureRun_ = body_.RepeatMark();
    // Written straight to the sink, as Char would call BodyText and close the run just opened.
    for (QChar c : QStringView(u"_PIC "))
        body_.Unicode(c.unicode());
    for (QChar c : name)
        body_.Unicode(c.unicode());
    pictureLine_ = true;
}

void DocumentText::Chapter(const QString& title)
{
    if (!InBody())
        return;
    SoftParagraphEnd();
    // The picture lines move only when no replaced character's place moves with them: their
    // names are the calculator's own letters.
    std::string pictures;
    if (pictureRun_ != std::string::npos && (unmapped_.at.empty() || unmapped_.at.back() < pictureRun_))
        pictures = body_.TakeLinesFrom(pictureRun_);
    // The pictures put back below belong to this chapter; with the run closed, a second Chapter
    // right behind does not take them.
    pictureRun_ = std::string::npos;
    body_.UnicodeText(u"_CHA");
    body_.ParagraphEnd();
    body_.UnicodeText(u"_TIL ");
    body_.UnicodeText(title.simplified());
    body_.ParagraphEnd();
    body_.PutLines(pictures);
    ++contentsChapters_;
}

void DocumentText::BeginNote(const QString& mark)
{
    inNote_ = true;
    notes_.SoftParagraphEnd();
    if (mark.isEmpty())
        return;
    Text(mark);
    Char(u' ');
}

void DocumentText::EndNote()
{
    notes_.SoftParagraphEnd();
    inNote_ = false;
}

std::string DocumentText::Finish(ChapterMode chapters)
{
    // A note or box left open would keep InBody false, and the last heading and the held pictures
    // would be lost.
    inNote_ = false;
    asides_ = 0;
    boxes_.clear();
    NoteHeading(false);
    PutHeldPictures();
    EndPictureLine();  // a picture's line ends as every paragraph's does
    std::string codes = body_.Finish();
    chaptersMade_ = contentsChapters_;
    if (chapters == ChapterMode::Auto && contentsChapters_ == 0)
        chaptersMade_ = MakeHeadingChapters(codes, headings_, unmapped_);
    std::string notes = notes_.Finish();
    if (notes.empty())
        return codes;
    if (!codes.empty() && !codes.ends_with("\r\n"))
        codes += "\r\n";
    if (!codes.empty())
        codes += "\r\n";
    // The notes' marks shift by the final length of the body, so this comes after the chapters and
    // the empty line are in, and before the notes are appended.
    UnmappedTally(unmapped_).Add(notesUnmapped_, codes.size());
    codes += notes;
    return codes;
}

bool DocumentText::FinishInto(LoadedText& out, ChapterMode chapters)
{
    if (budget_.Exceeded()) {
        out.error = TooMuchText();
        return false;
    }
    out.codes = Finish(chapters);
    out.chapters = ChaptersMade();
    return true;
}

}  // namespace gdx::fmt::detail
