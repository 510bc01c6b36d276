/*
 * Builds windows from layout resources and keeps the process-wide lists of open and closed
 * windows. CreateWindowFromLayout makes the root through URegistrar, lists it hidden at the front,
 * builds the panes recursively (pages go into a multi-page view), then calls FinishCreate on every
 * pane and last on the window. Any failure along the way is turned into
 * LException(err_NilPointer). DoClose moves a window from the open list to the closed list, and
 * DisposeClosedWindows deletes it later; the destructor erases the window from both lists.
 */
#include "ui/LWindow.h"

#include <algorithm>

#include "core/Transcript.h"
#include "ui/ApplicationResources.h"
#include "ui/LControl.h"
#include "ui/LException.h"
#include "ui/LMultiPanelView.h"
#include "ui/LStream.h"
#include "ui/LayoutParser.h"
#include "ui/ToolboxBackend.h"
#include "ui/URegistrar.h"

namespace {

// Front first: creation and Show insert at the beginning, and FrontWindow returns the first
// visible entry.
std::vector<LWindow*> openWindows;  // front first
std::vector<LWindow*> closedWindows;

// Depth-first over the pane tree, so a control nested at any depth in views counts.
bool holdsControl(LPane& pane)
{
    if (dynamic_cast<LControl*>(&pane))
        return true;
    if (auto* view = dynamic_cast<LView*>(&pane)) {
        for (LPane* sub : view->GetSubPanes()) {
            if (holdsControl(*sub))
                return true;
        }
    }
    return false;
}

[[noreturn]] void cannotBuild(ResIDT id, const std::string& why)
{
    throw LException(err_NilPointer, "window " + std::to_string(id) + ": " + why);
}

// Rethrows the exception being handled; a pane whose layout data cannot be
// read makes the window one that cannot be built, as a layout that does not
// parse does.
[[noreturn]] void rethrowAsCannotBuild(ResIDT id)
{
    // Only LayoutError is converted; any other exception leaves unchanged through the unmatched
    // catch.
    try {
        throw;
    } catch (const LayoutError& error) {
        cannotBuild(id, error.what());
    }
}

void buildPanes(const LayoutNode& node, LView* parent, ResIDT id, std::vector<LPane*>& built);

void buildPage(const LayoutNode& node, LView* parent, ResIDT id, std::vector<LPane*>& built)
{
    auto* pages = dynamic_cast<LMultiPanelView*>(parent);
    if (!pages)
        cannotBuild(id, "page outside a multi-page view, line " + std::to_string(node.line));
    // The page number goes to AddPage; the page view itself is read from a copy whose ID is 0.
    LayoutNode pageLayout = node;
    pageLayout.id = 0;
    LStream stream(pageLayout);
    auto* page = new LView(&stream);
    pages->AddPage(SInt16(node.id), page);
    built.push_back(page);
    for (const LayoutNode& child : node.children)
        buildPanes(child, page, id, built);
}

void buildPanes(const LayoutNode& node, LView* parent, ResIDT id, std::vector<LPane*>& built)
{
    if (node.kind == "page") {
        buildPage(node, parent, id, built);
        return;
    }
    LStream stream(node);
    LPane* pane = URegistrar::CreateObject(node.classID, &stream);
    if (!pane)
        cannotBuild(id, "class not registered, line " + std::to_string(node.line));
    pane->PutInside(parent);
    built.push_back(pane);
    // A pane that is no view may not have children, so the loop below never gets a null parent.
    auto* view = dynamic_cast<LView*>(pane);
    if (!view && !node.children.empty())
        cannotBuild(id, "panes inside a pane that is no view, line " + std::to_string(node.line));
    for (const LayoutNode& child : node.children)
        buildPanes(child, view, id, built);
}

} // namespace

LWindow::LWindow(LStream* stream)
    : LView(stream), closeBox(stream->has("closebox"))
{
}

LWindow::~LWindow()
{
    // Erasing from both lists means a window deleted directly or by DisposeClosedWindows leaves no
    // dangling entry.
    std::erase(openWindows, this);
    std::erase(closedWindows, this);
}

LWindow* LWindow::CreateWindow(ResIDT id, LCommander* superCommander)
{
    std::optional<LayoutNode> layout;
    try {
        // A layout that does not parse is reported as a window that cannot be built, with the
        // parser's message.
        layout = ApplicationResources::find("window", id);
    } catch (const LayoutError& error) {
        cannotBuild(id, error.what());
    }
    if (!layout)
        cannotBuild(id, "no such resource");
    return CreateWindowFromLayout(*layout, superCommander);
}

LWindow* LWindow::CreateWindowFromLayout(const LayoutNode& layout, LCommander* superCommander)
{
    auto id = ResIDT(layout.id);
    LStream stream(layout);
    LPane* root = nullptr;
    try {
        root = URegistrar::CreateObject(layout.classID, &stream);
    } catch (...) {
        rethrowAsCannotBuild(id);
    }
    auto* window = dynamic_cast<LWindow*>(root);
    if (!window) {
        // A registered class that is not a window is deleted here, since nothing else holds it.
        delete root;
        cannotBuild(id, "its class is not a registered window class");
    }
    window->resourceID = id;
    // The window is listed as open before its panes are built; FrontWindow still skips it until
    // Show.
    window->Hide();
    window->SetSuperCommander(superCommander);
    openWindows.insert(openWindows.begin(), window);
    platform::Transcript::write("window-open " + std::to_string(id));
    try {
        std::vector<LPane*> built;
        for (const LayoutNode& child : layout.children)
            buildPanes(child, window, id, built);
        for (LPane* pane : built)
            pane->FinishCreate();
        window->FinishCreate();
    } catch (...) {
        // DoClose queues it on closedWindows, and the delete then erases it from there through the
        // destructor. A window FinishCreate already closed is left for DisposeClosedWindows.
        if (window->IsOpen()) {
            window->DoClose();
            delete window;
        }
        rethrowAsCannotBuild(id);
    }
    return window;
}

void LWindow::SetDescriptor(ConstStr255Param title)
{
    // title is a Pascal string: byte 0 holds the length and the text follows.
    setDescriptorQuietly(std::string(reinterpret_cast<const char*>(title + 1), title[0]));
    noteChange("caption " + platform::Transcript::quote(DescriptorText()));
}

void LWindow::Show()
{
    // A closed window is never shown again or moved back to the front.
    if (closed)
        return;
    LPane::Show();
    // Moved to the front of the list; with [A, B, C], showing C gives [C, A, B].
    std::erase(openWindows, this);
    openWindows.insert(openWindows.begin(), this);
    ToolboxBackend::Current().WindowShown(*this);
}

void LWindow::AttemptClose()
{
    if (closed)
        return;
    LCommander* super = GetSuperCommander();
    // A supercommander that answers false to AllowSubRemoval keeps the window open.
    if (super && !super->AllowSubRemoval(this))
        return;
    DoClose();
}

void LWindow::DoClose()
{
    if (closed)
        return;
    closed = true;
    std::erase(openWindows, this);
    // Queued, not deleted: the pointer stays valid until the next DisposeClosedWindows.
    closedWindows.push_back(this);
    SetSuperCommander(nullptr);
    platform::Transcript::write("window-close " + std::to_string(resourceID));
    ToolboxBackend::Current().WindowClosed(*this);
}

bool LWindow::HoldsControls()
{
    return holdsControl(*this);
}

bool LWindow::HandleKeyPress(const EventRecord& keyEvent)
{
    // Only a keyDown of character 13, 3 or 27 closes a window, and only one without controls; any
    // other key is passed on.
    UInt8 charCode = UInt8(keyEvent.message & charCodeMask);
    bool closingKey = charCode == 13 || charCode == 3 || charCode == 27;
    if (keyEvent.what != keyDown || !closingKey || HoldsControls())
        return false;
    ProcessCommand(cmd_Close);
    return true;
}

bool LWindow::ObeyCommand(CommandT command, void* param)
{
    if (command == cmd_Close) {
        AttemptClose();
        return true;
    }
    return LCommander::ObeyCommand(command, param);
}

void LWindow::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                Str255 outName)
{
    if (command == cmd_Close) {
        outEnabled = true;
        outUsesMark = false;
        return;
    }
    LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

std::vector<LWindow*> LWindow::OpenWindows()
{
    // A copy, so callers may close windows while looping over it.
    return openWindows;
}

LWindow* LWindow::FrontWindow()
{
    for (LWindow* window : openWindows) {
        if (window->IsVisible())
            return window;
    }
    return nullptr;
}

bool LWindow::IsOpenWindow(const LWindow* window)
{
    return std::find(openWindows.begin(), openWindows.end(), window) != openWindows.end();
}

void LWindow::DisposeClosedWindows()
{
    std::vector<LWindow*> closing;
    // Swapped out first: each destructor erases itself from closedWindows, which would disturb
    // this loop if it ran over that list.
    closing.swap(closedWindows);
    for (LWindow* window : closing)
        delete window;
}
