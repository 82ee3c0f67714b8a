// The common dialogs as Qt shows them: open and save file, font, print and
// print setup, and the print preview. The printing layer checks the answers
// and sends a request back with its complaint, which is shown before the
// dialog opens again.
#include "dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "backend.h"
#include "platform/commondialogs.h"
#include "platform/diaglog.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "text.h"

namespace plat::desktop {

namespace {

// Blocks until the user has closed the warning, so the complaint is read before the dialog opens.
// An empty complaint shows nothing.
void complain(QWidget* parent, const std::string& complaint, const char* caption) {
    if (!complaint.empty()) QMessageBox::warning(parent, QString::fromLatin1(caption), toQt(complaint));
}

// The request is both question and answer: path and chosenFilter are written only after the user
// accepts, so a cancelled dialog leaves them as they came.
bool askFile(plat::dialogs::FileRequest& req) {
    QWidget* parent = ownerWidget(req.owner);
    complain(parent, req.complaint, req.save ? "Save As" : "Open");
    QStringList filters;
    for (const auto& f : req.filters) {
        // Patterns arrive separated by semicolons, while Qt wants them separated by spaces inside
        // the parentheses: "*.txt;*.dat" named "Data" becomes "Data (*.txt *.dat)".
        QString patterns = toQt(f.pattern).replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(toQt(f.name), patterns);
    }
    QFileDialog dlg(parent, toQt(req.title.empty() ? (req.save ? "Save As" : "Open") : req.title));
    // Set before the other properties, since Qt wants this option in place before a dialog is
    // configured.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet; ExistingFile accepts only one
    // that does.
    dlg.setFileMode(req.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The layer asks before overwriting when the program wants that.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1, the list from 0: 2 selects filters[1]. With 0, or a number
        // past the end, Qt's own first choice stays.
        int index = req.filterIndex - 1;
        if (index >= 0 && index < filters.size()) dlg.selectNameFilter(filters[index]);
    }
    // The directory is set before the file name, so that a bare name is selected in that folder.
    // An empty folder leaves the choice of directory to Qt.
    std::string folder = plat::paths::toLinux(req.folder);
    if (!folder.empty()) dlg.setDirectory(QString::fromStdString(folder));
    if (!req.fileName.empty()) dlg.selectFile(toQt(req.fileName));
    if (!req.defaultExtension.empty()) dlg.setDefaultSuffix(toQt(req.defaultExtension));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    req.path = dlg.selectedFiles().front().toStdString();  // a full Linux path
    // Back to counting from 1. With no filters in the request indexOf gives -1, so chosenFilter
    // becomes 0.
    req.chosenFilter = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

// Fills the request's font and size from Qt's font dialog; on Cancel both stay as they were.
bool askFont(plat::dialogs::FontRequest& req) {
    QWidget* parent = ownerWidget(req.owner);
    complain(parent, req.complaint, "Font");
    QFont initial(QString::fromStdString(plat::gdi::resolvedFamily(req.font)));
    if (req.haveInitial) {
        initial.setFamily(toQt(req.font.lfFaceName));
        // A weight of 0 means "don't care" and is taken as 400 (normal); others are held within
        // 100 to 900, so 1000 becomes 900.
        initial.setWeight(
            static_cast<QFont::Weight>(std::clamp<LONG>(req.font.lfWeight ? req.font.lfWeight : 400, 100, 900)));
        initial.setItalic(req.font.lfItalic);
        initial.setUnderline(req.font.lfUnderline);
        initial.setStrikeOut(req.font.lfStrikeOut);
        // pointSize is in tenths of a point: 105 is 10.5 points. Zero keeps the default size of
        // the QFont.
        if (req.pointSize > 0) initial.setPointSizeF(req.pointSize / 10.0);
    }
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("Font"), QFontDialog::DontUseNativeDialog);
    if (!ok) return false;
    std::string face = fromQt(chosen.family());
    // Clearing the whole array and copying at most one byte less than its size keeps the name
    // terminated, however long the family's name is.
    std::memset(req.font.lfFaceName, 0, sizeof req.font.lfFaceName);
    std::strncpy(req.font.lfFaceName, face.c_str(), sizeof req.font.lfFaceName - 1);
    req.font.lfWeight = chosen.weight();
    req.font.lfItalic = chosen.italic();
    req.font.lfUnderline = chosen.underline();
    req.font.lfStrikeOut = chosen.strikeOut();
    // pointSizeF is negative for a font sized in pixels, so its size is worked out from the dpi:
    // 14 pixels at 96 dpi are 10.5 points, stored as 105. Adding 0.5 rounds to the nearest tenth.
    double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / req.dpi;
    req.pointSize = static_cast<int>(points * 10 + 0.5);
    return true;
}

bool askPrint(plat::dialogs::PrintRequest& req) {
    QWidget* parent = ownerWidget(req.owner);
    complain(parent, req.complaint, req.setup ? "Print Setup" : "Print");
    QDialog dlg(parent);
    dlg.setWindowTitle(req.setup ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
    auto* form = new QFormLayout;
    auto* printer = new QComboBox;
    for (const auto& p : req.printers) printer->addItem(toQt(p.name));
    // findText gives -1 for a printer not in the list, and the first one is then selected. An
    // empty list still has no current item, which makes the dialog count as cancelled below.
    printer->setCurrentIndex(std::max(0, printer->findText(toQt(req.printer))));
    form->addRow(QStringLiteral("&Printer:"), printer);
    auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"));
    auto* landscape = new QRadioButton(QStringLiteral("L&andscape"));
    (req.devMode.dmOrientation == DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    form->addRow(QStringLiteral("Orientation:"), orientation);
    auto* copies = new QSpinBox;
    // The range comes before the value: a spin box starts with a maximum of 99 and would cut 200
    // copies down to it.
    copies->setRange(1, 999);
    copies->setValue(std::max<int>(1, req.copies));
    if (!req.setup) form->addRow(QStringLiteral("Number of &copies:"), copies);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted || printer->currentIndex() < 0) return false;
    // The box was filled from req.printers in order and is not sorted, so its index is also the
    // index there.
    const auto& chosen = req.printers[static_cast<size_t>(printer->currentIndex())];
    // Another printer brings its own settings, replacing the whole devMode. This must come before
    // orientation and copies are written, or the user's choices would be lost; with the same
    // printer the other settings are kept.
    if (chosen.name != req.printer) req.devMode = chosen.settings;
    req.printer = chosen.name;
    req.devMode.dmOrientation = landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Print setup has no row for copies, yet the number is written back there too, at least 1. It
    // goes to both the request and devMode, so the two agree.
    req.copies = static_cast<WORD>(copies->value());
    req.devMode.dmCopies = static_cast<SHORT>(copies->value());
    // The dialog offers no choice of pages, so the answer is the whole document.
    req.range = PD_ALLPAGES;
    return true;
}

}  // namespace

// The request's dynamic type picks the dialog, which writes its answer into the same object. A
// kind matched by none of the casts is logged and answered like a cancel.
bool askCommonDialog(plat::ui::CommonDialogRequest& request) {
    if (auto* r = dynamic_cast<plat::dialogs::FileRequest*>(&request)) return askFile(*r);
    if (auto* r = dynamic_cast<plat::dialogs::FontRequest*>(&request)) return askFont(*r);
    if (auto* r = dynamic_cast<plat::dialogs::PrintRequest*>(&request)) return askPrint(*r);
    if (auto* r = dynamic_cast<plat::dialogs::PreviewRequest*>(&request)) return showPreviewWindow(*r);
    plat::diag::log("%s dialog: the desktop has none; cancelled", request.kind());
    return false;
}

}  // namespace plat::desktop
