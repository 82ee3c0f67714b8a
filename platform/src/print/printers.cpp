// The printers: the spooler's (CUPS) and the built-in PDF printer; the
// default one; the application's chosen printer; device modes.
#include <cups/cups.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/lazylibrary.h"
#include "gdi/gdi_internal.h"
#include "platform/diaglog.h"

namespace plat::print {

namespace {

void setName(DEVMODE& dm, const std::string& name) {
    std::memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
    // One byte less than the field is copied into zeroed memory, so a long name is cut but still
    // ends in a zero. Lookups use the full name in PrinterInfo, not this one.
    std::strncpy(dm.dmDeviceName, name.c_str(), CCHDEVICENAME - 1);
}

DEVMODE settingsOf(const std::string& name, SHORT paper, SHORT orientation) {
    DEVMODE dm{};
    setName(dm, name);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODE);
    // The flags say which fields count; mergeDevMode() goes by such flags when it lays one mode
    // over another.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
    dm.dmOrientation = orientation;
    dm.dmPaperSize = paper;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 600;
    dm.dmColor = DMCOLOR_COLOR;
    return dm;
}

// CUPS media names to Windows paper codes; letter when unknown.
SHORT paperOf(const char* media) {
    if (!media) return DMPAPER_LETTER;
    std::string m(media);
    for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Looks for a part of the name, so both "A4" and "iso_a4_210x297mm" give A4.
    if (m.find("a4") != std::string::npos) return DMPAPER_A4;
    if (m.find("legal") != std::string::npos) return DMPAPER_LEGAL;
    return DMPAPER_LETTER;
}

// The printing system's functions, its library opened at the first listing
// or print.
struct CupsApi {
    // The types are taken from the CUPS header without calling or linking the functions, so the
    // program needs no library at link time.
    decltype(&cupsGetDests2) getDests2;
    decltype(&cupsGetOption) getOption;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsAddOption) addOption;
    decltype(&cupsPrintFile2) printFile2;
    decltype(&cupsFreeOptions) freeOptions;
    decltype(&cupsLastErrorString) lastErrorString;
};

const CupsApi* cupsApi() {
    using plat::lazy::symbol;
    // One missing function makes the loader's check fail, so the rest of the code never meets a
    // half-filled table. Callers test the result for null.
    return plat::lazy::load<CupsApi>("libcups.so.2", [](void* l, CupsApi& a) {
        return symbol(l, "cupsGetDests2", a.getDests2) && symbol(l, "cupsGetOption", a.getOption) &&
               symbol(l, "cupsFreeDests", a.freeDests) && symbol(l, "cupsAddOption", a.addOption) &&
               symbol(l, "cupsPrintFile2", a.printFile2) && symbol(l, "cupsFreeOptions", a.freeOptions) &&
               symbol(l, "cupsLastErrorString", a.lastErrorString);
    });
}

class CupsSpooler final : public Spooler {
public:
    std::vector<SpoolerPrinter> list() override {
        std::vector<SpoolerPrinter> out;
        const CupsApi* cups = cupsApi();
        // Without the library the list is empty, and printers() then offers the built-in printer
        // alone.
        if (!cups) return out;
        cups_dest_t* dests = nullptr;
        int n = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < n; ++i) {
            const cups_dest_t& d = dests[i];
            if (d.instance) continue;  // instances are option sets of a printer we list already
            SpoolerPrinter p;
            p.name = d.name;
            p.isDefault = d.is_default != 0;
            if (const char* info = cups->getOption("printer-info", d.num_options, d.options)) p.description = info;
            p.paperSize = paperOf(cups->getOption("media", d.num_options, d.options));
            const char* o = cups->getOption("orientation-requested", d.num_options, d.options);
            // In IPP 4 means landscape. Any other value, or no option at all, counts as portrait.
            p.orientation = o && std::strcmp(o, "4") == 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            out.push_back(std::move(p));
        }
        // Released only after the loop, since the names and option strings read there belong to
        // this array.
        cups->freeDests(n, dests);
        return out;
    }

    int submit(const std::string& printer, const std::string& pdfFile, const std::string& title, int copies,
               std::string& error) override {
        const CupsApi* cups = cupsApi();
        if (!cups) {
            error = "The printing system's library (libcups.so.2) cannot be loaded.";
            return 0;
        }
        cups_option_t* options = nullptr;
        int n = 0;
        // A count below 1 is sent as 1. addOption returns the new number of options and may move
        // the array, hence both the result and the address of the pointer.
        n = cups->addOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), n, &options);
        int id = cups->printFile2(CUPS_HTTP_DEFAULT, printer.c_str(), pdfFile.c_str(), title.c_str(), n, options);
        cups->freeOptions(n, options);
        // Callers get the job's number, or 0 with the error text filled in; CUPS itself reports
        // failure as 0.
        if (id <= 0) error = cups->lastErrorString();
        return id > 0 ? id : 0;
    }
};

// Guards the two variables below. It is not recursive, and spooler() takes it, so nothing that
// lists printers may run while it is held.
std::mutex g_mutex;
// Not owned; null stands for the CUPS one.
Spooler* g_spooler = nullptr;
std::optional<Selection> g_application;

// isDefault is not set here: only printers() knows whether the spooler has a default of its own.
PrinterInfo builtIn() {
    PrinterInfo p;
    p.name = kBuiltInPrinter;
    p.description = "PDF files in " + pdfFolder();
    p.builtIn = true;
    p.settings = settingsOf(p.name, DMPAPER_LETTER, DMORIENT_PORTRAIT);
    return p;
}

}  // namespace

Spooler& cups() {
    static CupsSpooler s;
    return s;
}

void setSpooler(Spooler* s) {
    std::lock_guard lock(g_mutex);
    g_spooler = s;
}

Spooler& spooler() {
    std::lock_guard lock(g_mutex);
    // The reference is used after the lock is gone, so a spooler that is replaced has to live on
    // until calls already under way have ended.
    return g_spooler ? *g_spooler : cups();
}

std::string pdfFolder() { return plat::gdi::userFolder("XDG_DATA_HOME", ".local/share") + "/PDF"; }

std::vector<PrinterInfo> printers() {
    std::vector<PrinterInfo> out;
    bool haveDefault = false;
    for (SpoolerPrinter& sp : spooler().list()) {
        // A spooler printer with the built-in one's name is left out, because findPrinter() gives
        // that name to the built-in printer.
        if (plat::equalsNoCase(sp.name, kBuiltInPrinter)) continue;
        PrinterInfo p;
        p.name = sp.name;
        p.description = sp.description;
        // Only the first printer marked as default keeps the mark, so the list has exactly one.
        p.isDefault = sp.isDefault && !haveDefault;
        haveDefault = haveDefault || p.isDefault;
        p.settings = settingsOf(p.name, sp.paperSize, sp.orientation);
        if (p.isDefault)
            out.insert(out.begin(), std::move(p));
        else
            out.push_back(std::move(p));
    }
    // The built-in printer is added in any case, first when no other is the default. The list is
    // therefore never empty and its front is the default, which defaultPrinterName() and
    // applicationPrinter() rely on.
    PrinterInfo pdf = builtIn();
    pdf.isDefault = !haveDefault;
    if (pdf.isDefault)
        out.insert(out.begin(), std::move(pdf));
    else
        out.push_back(std::move(pdf));
    return out;
}

std::optional<PrinterInfo> findPrinter(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Answered without asking the spooler, so the built-in printer is found even when CUPS is not
    // there.
    if (plat::equalsNoCase(name, kBuiltInPrinter)) return builtIn();
    for (PrinterInfo& p : printers())
        if (plat::equalsNoCase(p.name, name)) return std::move(p);
    return std::nullopt;
}

std::string defaultPrinterName() { return printers().front().name; }

Selection applicationPrinter() {
    std::optional<Selection> chosen;
    {
        // The choice is copied and the lock released before findPrinter(), which reaches spooler()
        // and would wait for the same mutex for ever.
        std::lock_guard lock(g_mutex);
        chosen = g_application;
    }
    // A printer chosen earlier that has gone away gives way to the default.
    if (chosen && findPrinter(chosen->printer)) return *chosen;
    // The stored choice is not erased, so it takes effect again once its printer is back.
    PrinterInfo def = printers().front();
    return Selection{def.name, def.settings};
}

void setApplicationPrinter(const Selection& selection) {
    std::lock_guard lock(g_mutex);
    g_application = selection;
}

void resetApplicationPrinter() {
    std::lock_guard lock(g_mutex);
    g_application.reset();
}

}  // namespace plat::print

namespace plat::gdi {

std::string userFolder(const char* xdgVariable, const char* underHome) {
    std::string base;
    // A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME,
    // the PDF folder becomes /home/u/.local/share/kestrane40/PDF.
    if (const char* s = std::getenv(xdgVariable); s && *s)
        base = s;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/" + underHome;
    else
        base = "/tmp";
    return base + "/kestrane40";
}

DEVMODE mergeDevMode(const DEVMODE& base, const DEVMODE* over) {
    DEVMODE dm = base;
    // With nothing to lay over it, the base comes back unchanged.
    if (!over) return dm;
    DWORD f = over->dmFields;
    if (f & DM_ORIENTATION) dm.dmOrientation = over->dmOrientation;
    if (f & DM_PAPERSIZE) dm.dmPaperSize = over->dmPaperSize;
    if (f & DM_PAPERLENGTH) dm.dmPaperLength = over->dmPaperLength;
    if (f & DM_PAPERWIDTH) dm.dmPaperWidth = over->dmPaperWidth;
    if (f & DM_COPIES) dm.dmCopies = over->dmCopies;
    if (f & DM_PRINTQUALITY) dm.dmPrintQuality = over->dmPrintQuality;
    if (f & DM_YRESOLUTION) dm.dmYResolution = over->dmYResolution;
    if (f & DM_COLOR) dm.dmColor = over->dmColor;
    if (f & DM_DUPLEX) dm.dmDuplex = over->dmDuplex;
    if (f & DM_COLLATE) dm.dmCollate = over->dmCollate;
    if (f & DM_FORMNAME) std::memcpy(dm.dmFormName, over->dmFormName, sizeof dm.dmFormName);
    // Only flags of fields copied above are added, so the result does not claim a field, such as
    // the scale, that was not taken over.
    dm.dmFields |= f & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                        DM_YRESOLUTION | DM_COLOR | DM_DUPLEX | DM_COLLATE | DM_FORMNAME);
    return dm;
}

}  // namespace plat::gdi

LONG DocumentProperties(HWND, void*, LPCSTR deviceName, DEVMODE* out, const DEVMODE* in, DWORD mode) {
    // A null name becomes an empty one, which findPrinter() never matches, so the call returns -1.
    auto printer = plat::print::findPrinter(deviceName ? deviceName : "");
    if (!printer) return -1;
    // Mode 0 asks only for the buffer size, and the printer must still exist.
    if (mode == 0) return static_cast<LONG>(sizeof(DEVMODE));
    // The caller's mode is laid over the printer's own settings, so fields it does not flag keep
    // the printer's values. A null input gives those settings as they are.
    DEVMODE dm = (mode & DM_IN_BUFFER) ? plat::gdi::mergeDevMode(printer->settings, in) : printer->settings;
    if (mode & DM_OUT_BUFFER) {
        if (!out) return -1;
        *out = dm;
    }
    // No dialog is shown, so there is no cancel to report.
    return IDOK_DOCPROPS;
}
