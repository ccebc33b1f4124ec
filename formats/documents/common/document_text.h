// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one writer of every document reader (word processors' documents, EPUB, HTML, Markdown):
// the book as it is walked in reading order (paragraphs and line breaks, list labels,
// headings, pictures, chapters and the footnotes, which go after the text) becomes
// calculator text, so that no two readers treat these differently.
#include "formats/charset/charset.h"
#include "formats/documents/common/heading_chapters.h"
#include "formats/documents/common/loaded_text.h"
#include "formats/documents/common/rtf_text_sink.h"

#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

namespace gdx::fmt::detail {

class DocumentText {
public:
    explicit DocumentText(Unmapped& unmapped);

    void Text(QStringView text);
    void Char(char16_t c);
    // Text in an RTF document's own terms: calculator codes, or bytes of the code page that
    // SetCodePage names, as they come (a picture's line is ended first by the caller).
    void SetCodePage(std::string name) { Out().SetCodePage(std::move(name)); }
    void Codes(std::string_view codes);
    void CodePageBytes(std::string_view bytes);
    void Tab() { Char(u' '); }  // the calculator has no tab: a tab becomes one space
    void LineBreak();
    void ParagraphEnd();
    void SoftParagraphEnd();
    // A picture of the book where it stands: "_PIC name" on a line of its own, as the Insert
    // Picture button puts it, which ends with its paragraph or in front of the text that
    // follows. One right after a word's letters, with no space between, stands after the
    // paragraph instead, so that no word is cut in two. A note gets none: its text is a line
    // at the end.
    void Picture(const QString& name);
    // A picture inside a heading: its line goes after the heading's, which stays whole.
    void PictureAfterParagraph(const QString& name);
    // A picture that floats beside its paragraph, anchored somewhere in its text: where it
    // stands when the paragraph has no text yet, else after the paragraph, which it does not
    // cut.
    void FloatingPicture(const QString& name);
    bool AtParagraphStart() const
    {
        return inNote_    ? notes_.AtParagraphStart()
            : asides_ > 0 ? aside_.AtParagraphStart()
                          : body_.AtParagraphStart();
    }
    // The body's last line is a picture's, not yet ended; text that follows ends it first.
    bool OnPictureLine() const { return InBody() && pictureLine_; }

    // A box of text (a text box, a frame) from BeginBox to EndBox, whose paragraphs the reader
    // starts on lines of their own (an empty box cuts no line). One that floats beside a
    // paragraph of the body, anchored after some of its text, is written after that
    // paragraph, which it does not cut; its pictures follow it.
    void BeginBox(bool floats);
    void EndBox();
    void EndPictureLine();

    // Text shown several times (a repeated table cell): its start, then the text from there
    // again `times` more, in the same place (body or note).
    std::size_t RepeatMark() { return Out().RepeatMark(); }
    void Repeat(std::size_t mark, std::uint64_t times) { Out().Repeat(mark, times); }

    // Text from BeginNote to EndNote is a footnote: it goes after the body, each note a
    // paragraph of its own starting with its mark.
    void BeginNote(const QString& mark);
    void EndNote();
    bool InNote() const { return inNote_; }

    // The paragraph being read is a heading of `level` (1 is the highest): with chapters
    // made from headings, it may start one.
    void MarkHeading(int level);
    // A chapter the book's table of contents names starts here: "_CHA" and "_TIL title" on
    // lines of their own, as the Insert New Chapter button puts them. Pictures with nothing
    // between them and here (a frontispiece) go after these lines: they open the chapter.
    // Once a chapter came this way, the headings make none.
    void Chapter(const QString& title);
    // The body, then an empty line and the notes; call once. With `chapters` Auto and no
    // chapter from a table of contents, the headings of the chapter level start chapters
    // (ChaptersMade says how many, of either kind).
    std::string Finish(ChapterMode chapters = ChapterMode::None);
    int ChaptersMade() const { return chaptersMade_; }
    // Finish into `out`: its codes and chapters, or the message when the text ran past the
    // budget (then false, and `out` has no codes).
    bool FinishInto(LoadedText& out, ChapterMode chapters);

    // What the text has cost so far, body and notes together.
    TextBudget& Budget() { return budget_; }

private:
    // The body's paragraph ends: a heading's line is noted.
    void NoteHeading(bool soft);
    RtfTextSink& Out() { return inNote_ ? notes_ : asides_ > 0 ? aside_ : body_; }
    // Text goes into the body: not into a note, nor a box written aside.
    bool InBody() const { return !inNote_ && asides_ == 0; }
    // The paragraph has ended: the boxes written aside take their lines behind it.
    void PutAside();
    // The paragraph has ended: the pictures held for after it take their lines.
    void PutHeldPictures();
    // Text goes into the body: the run of picture lines in front of it, if any, has ended.
    void BodyText();

    Unmapped& unmapped_;
    Unmapped notesUnmapped_;
    TextBudget budget_;
    RtfTextSink body_;
    RtfTextSink notes_;
    Unmapped asideUnmapped_;
    RtfTextSink aside_;        // the boxes of the paragraph being read, for after it
    std::vector<bool> boxes_;  // the boxes being read, outermost first: written aside or not
    int asides_ = 0;           // how many of them are written aside
    bool inNote_ = false;
    bool pictureLine_ = false;  // the body's last line is a picture's, not yet ended
    // Where the picture lines at the end of the body start; npos: the body ends in text.
    std::size_t pictureRun_ = std::string::npos;
    // The last run of picture lines that text followed: [start, end).
    std::size_t lastRunStart_ = std::string::npos;
    std::size_t lastRunEnd_ = std::string::npos;
    int contentsChapters_ = 0;  // chapters from a table of contents
    QStringList held_;          // pictures for after the paragraph being read
    int headingLevel_ = 0;      // of the paragraph being read; 0: no heading
    std::vector<HeadingLine> headings_;
    int chaptersMade_ = 0;
};

}  // namespace gdx::fmt::detail
