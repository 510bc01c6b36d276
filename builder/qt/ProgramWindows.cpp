#include "builder/qt/ProgramWindows.h"

#include <QtGlobal>

#include <cstdlib>
#include <stdexcept>

#include "system/Version.h"
#include "text/String.h"
#include "ui/HeadlessBackend.h"
#include "ui/LCaption.h"
#include "ui/LMultiPanelView.h"
#include "ui/LTextEditView.h"
#include "ui/LWindow.h"
#include "ui/UControlRegistry.h"
#include "ui/URegistrar.h"
#include "ui/qt/PaneWidgets.h"
#include "ui/qt/QtApplication.h"
#include "ui/qt/WindowView.h"

namespace {

void ignoreQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// The framework as the program sets it up, without a screen: Qt offscreen
// (its notes about what the offscreen platform lacks are no business of a
// vendor's), the program's application, a backend that shows nothing, and
// the classes of the layouts. The program's own window classes are built as
// the framework's windows they derive from, its logo as a pane that draws
// nothing: neither changes where a text goes.
void prepareFramework()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    ::unsetenv("PLATFORM_TRANSCRIPT"); // the builder is no emulated Mac
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(ignoreQtMessage);
    qtui::ensureApplication();
    ToolboxBackend::Install(std::make_unique<HeadlessBackend>());
    RegisterClass_<LCaption>();
    RegisterClass_<LTextEditView>();
    RegisterClass_<LPane>();
    RegisterClass_<LView>();
    RegisterClass_<LWindow>();
    UControlRegistry::RegisterAppearanceClientClasses();
    auto window = [](LStream* stream) -> LPane* { return new LWindow(stream); };
    URegistrar::RegisterClass(FOUR_CHAR('C', 'p', 'e', 'l'), window);
    URegistrar::RegisterClass(FOUR_CHAR('C', 'A', 'B', 'T'), window);
    URegistrar::RegisterClass(FOUR_CHAR('P', 'B', 'M', 'P'), [](LStream* stream) { return new LPane(stream); });
}

const LayoutNode* windowLayout(const std::vector<LayoutNode>& layouts, ResIDT id)
{
    for (const LayoutNode& layout : layouts) {
        if (layout.kind == "window" && layout.id == id)
            return &layout;
    }
    return nullptr;
}

void switchPages(LWindow& window, SInt16 page)
{
    for (LPane* sub : window.GetSubPanes()) {
        if (auto* pages = dynamic_cast<LMultiPanelView*>(sub); pages && pages->GetPage(page))
            pages->SwitchToPanel(page);
    }
}

} // namespace

ProgramWindows::ProgramWindows(const std::vector<LayoutNode>& layouts)
{
    prepareFramework();
    try {
        for (ResIDT id : {ResIDT(128), ResIDT(138)}) {
            const LayoutNode* layout = windowLayout(layouts, id);
            if (!layout)
                throw std::runtime_error("they hold no window " + std::to_string(id));
            Window& built = windows[id];
            built.window = LWindow::CreateWindowFromLayout(*layout, nullptr);
            built.view = std::make_unique<qtui::WindowView>(*built.window, [](const InputEvent&) {});
        }
    } catch (...) {
        closeAll();
        throw;
    }
}

ProgramWindows::~ProgramWindows()
{
    closeAll();
}

void ProgramWindows::closeAll()
{
    for (auto& [id, built] : windows) {
        built.view.reset();
        if (built.window)
            built.window->DoClose();
    }
    windows.clear();
    LWindow::DisposeClosedWindows();
}

std::vector<ProgramWindows::Placed> ProgramWindows::layOut(const PanelTexts& panel,
                                                           const std::map<std::string, std::string>& texts)
{
    Window& shown = windows.at(panel.window);
    if (panel.page != 0)
        switchPages(*shown.window, panel.page);
    std::vector<std::pair<const TextPlace*, LPane*>> panes;
    for (const TextPlace& place : panel.texts) {
        LPane* pane = shown.window->FindPaneByID(place.pane); // on the page shown
        if (!pane)
            continue;
        auto text = texts.find(place.key);
        String bytes(text == texts.end() ? "" : text->second.c_str());
        if (place.followedByVersion)
            bytes += (std::string(" ") + INSTALLER_VERSION).c_str();
        pane->SetDescriptor(bytes.getPascalStr());
        panes.emplace_back(&place, pane);
    }
    shown.view->follow();
    std::vector<Placed> placed;
    for (auto [place, pane] : panes) {
        QWidget* widget = shown.view->widgetOf(pane);
        std::optional<qtui::TextFit> fit = widget ? qtui::textFitOf(*widget) : std::nullopt;
        if (fit)
            placed.push_back({place, pane->DescriptorText(), *fit});
    }
    return placed;
}
