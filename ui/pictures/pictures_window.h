// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"
#include "formats/pictures/picture_convert.h"
#include "formats/pictures/picture_source.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace gdx::ui {

// How a book's pictures are made; the Pictures window changes it, Export follows it. A
// picture set on its own in the Pictures window keeps its own size and dithering in its
// sidecar beside it in the picture folder (formats/pictures/picture_sidecar.h), which wins
// over `box` and `dither` here.
struct PictureChoices {
    QString folder;  // where pictures are looked for; empty: the book's folder
    QSize box;       // the largest picture when it has none of its own; empty: the whole screen
    fmt::Dither dither = fmt::Dither::Auto;

    QString FolderOr(const QString& bookFolder) const { return folder.isEmpty() ? bookFolder : folder; }
    fmt::PictureSettings Settings(fmt::CalcModel model) const;
};

// "Pictures": every picture the processed text names, whether its file is there and what it
// takes on the calculator, a preview drawn as the calculator shows it, the folder, and each
// picture's own size and dithering, kept beside it for the next session.
class PicturesWindow : public QDialog {
    Q_OBJECT
public:
    // The questions the window asks; tests put answers of their own in their place.
    struct Dialogs {
        std::function<QString(QWidget* parent, const QString& current)> chooseFolder;
        std::function<QString(QWidget* parent, const QString& pictureName)> chooseImage;
        std::function<void(QWidget* parent, const QString& text)> warn;
    };
    static Dialogs StandardDialogs();

    // `choices` belongs to the caller and outlives the window. `bookImages`: the book's own
    // pictures, taken for a name the folder has no file of.
    PicturesWindow(QWidget* parent, std::string codes, fmt::CalcModel model, const QString& bookFolder,
        PictureChoices& choices, std::vector<fmt::NamedImage> bookImages = {});

    void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

    // Each calculator pixel is drawn as a block this many screen pixels wide.
    int PreviewScale() const { return model_ == fmt::CalcModel::TI89 ? 3 : 2; }
    // The picture of the selected row, as the calculator shows it; null when there is none.
    const QImage& PreviewImage() const { return previewImage_; }

    QTableWidget* pictureList;
    QLabel* preview;
    QLabel* previewNote;
    QLineEdit* folderField;
    QPushButton* chooseFolderButton;
    QPushButton* chooseImageButton;
    QComboBox* ditherChoice;
    QSpinBox* boxWidth;
    QSpinBox* boxHeight;

    // Escape and the close box: the window goes, and the window it was opened from is in
    // front again with its focus.
    void reject() override;

private:
    struct Row {
        fmt::PictureRef ref;
        QString path;   // empty when the folder has none
        QString state;  // what the list shows
        qint64 size = -1;
        fmt::PictureSettings settings;         // its own when it has a sidecar, else the book's
        QString sidecarNote;                   // why its sidecar was not taken
        const fmt::NamedImage* own = nullptr;  // the book's own image, when there is no file
    };

    void CreateControls();
    void Refresh();
    void UpdatePreview();
    void ChooseFolder();
    void ChooseImage();
    void SettingsChanged();
    // The size and dithering controls show the selected picture's own settings.
    void ShowRowSettings();
    int SelectedRow() const;
    const fmt::NamedImage* BookImage(const QString& name) const;

    std::string codes_;
    fmt::CalcModel model_;
    QString bookFolder_;
    PictureChoices& choices_;
    std::vector<fmt::NamedImage> bookImages_;
    Dialogs dialogs_;
    std::vector<Row> rows_;
    QString refsError_;
    QImage previewImage_;
};

// The calculator screen with `picture` in its top left corner, each calculator pixel a
// `scale` x `scale` block, inside a one-pixel outline of the screen.
QImage DrawOnScreen(const fmt::MonoPicture& picture, QSize screen, int scale);

}  // namespace gdx::ui
