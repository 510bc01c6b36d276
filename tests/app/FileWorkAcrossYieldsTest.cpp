// A worker that shows its progress yields from inside the File Manager's
// calls, at the items a folder copy or DeleteDirectory works on, and the
// main thread then makes calls of its own before the worker goes on: the
// About box opens and reads its texts, and resource files in many folders
// are read, more folders than the File Manager keeps open. The worker's copy
// and deletion still end exactly as they would alone.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "WizardBundle.h"
#include "app/CMainWnd.h"
#include "app/CPanel.h"
#include "app/CProgress.h"
#include "app/Options.h"
#include "app/PanelFactory.h"
#include "core/MacMemory.h"
#include "files/Files.h"
#include "files/MoreFiles.h"
#include "files/Resources.h"
#include "install/InstallDirectory.h"
#include "install/InstallThread.h"
#include "tests/install/TreeTestSupport.h"
#include "text/IniLookup.h"
#include "ui/LApplication.h"
#include "ui/LAttachment.h"
#include "ui/LThread.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPayloadFolders = 100;
constexpr int kFilesPerFolder = 20;
// More folders than the File Manager keeps open are looked into on every
// pass of the main thread; a few of their resource files are read.
constexpr int kResourceFolders = 150;
constexpr int kFoldersAPass = 80;
constexpr int kResourceFilesAPass = 4;
constexpr ResType kTextType = FOUR_CHAR('T', 'E', 'X', 'T');
constexpr SInt16 kResourceID = 128;

// What the worker works on and the main thread reads, on the test's volume.
struct Work {
    treetest::Location volume;  // the volume's root
    treetest::Location payload; // copied into "copy" in the root
    treetest::Location old;     // holds "old", deleted
    std::vector<long> resourceFolders;
    int aboutBoxesOpened = 0;
    int resourcesRead = 0;
    int resourcesWrong = 0;
};
Work* work = nullptr;

std::string resourceText(int folder)
{
    return "resource of folder " + std::to_string(folder);
}

class FileWorker : public LThread {
public:
    explicit FileWorker(CMainWnd& wnd) : wnd(wnd) {}

protected:
    void* Run() override
    {
        Sleep(10);
        {
            CProgress progress(wnd, kPayloadFolders * (kFilesPerFolder + 1) * 2);
            installDirectory(work->volume.vRefNum, work->payload.dirID, nullptr, work->volume.vRefNum,
                             work->volume.dirID, "copy");
            DeleteDirectory(work->volume.vRefNum, work->old.dirID, treetest::Pascal("old"));
            progress.complete();
        }
        pressNext(wnd);
        return nullptr;
    }

private:
    CMainWnd& wnd;
};

// Between two turns of the worker: resource files, each in a folder of its
// own, looked up and some of them read, and the About box opened or closed.
class MainThreadCalls : public LAttachment {
protected:
    void ExecuteSelf(MessageT, void*) override
    {
        if (LThread::CountWorkers() == 0)
            return;
        for (int i = 0; i < kFoldersAPass; ++i) {
            int folder = (passes * kFoldersAPass + i) % kResourceFolders;
            FSSpec spec{};
            if (FSMakeFSSpec(work->volume.vRefNum, work->resourceFolders[size_t(folder)],
                             treetest::Pascal("Layouts"), &spec) != noErr)
                ++work->resourcesWrong;
            if (i < kResourceFilesAPass)
                readResource(folder);
        }
        if (passes % 2 == 0) {
            LApplication::GetApplication()->PostInput(InputEvent::menuCommand(1));
            ++work->aboutBoxesOpened;
        } else {
            LApplication::GetApplication()->PostInput(InputEvent::key(13));
        }
        ++passes;
    }

private:
    void readResource(int folder)
    {
        FSSpec spec{};
        SInt16 current = CurResFile();
        if (FSMakeFSSpec(work->volume.vRefNum, work->resourceFolders[size_t(folder)], treetest::Pascal("Layouts"),
                         &spec) != noErr)
            return void(++work->resourcesWrong);
        SInt16 file = FSpOpenResFile(&spec, fsRdPerm);
        Handle text = file >= 0 ? Get1Resource(kTextType, kResourceID) : nullptr;
        std::string expected = resourceText(folder);
        if (!text || GetHandleSize(text) != Size(expected.size()) ||
            std::memcmp(*text, expected.data(), expected.size()) != 0)
            ++work->resourcesWrong;
        ++work->resourcesRead;
        if (file >= 0)
            CloseResFile(file);
        UseResFile(current);
    }

    int passes = 0;
};

class FileWorkPanel : public CPanel {
public:
    explicit FileWorkPanel(CMainWnd& wnd) : CPanel(wnd, 3, "INSTALL_TITLE"), worker(new FileWorker(wnd))
    {
        wnd.setButton(1050, getResString("CANCEL"), false);
        wnd.setButton(1051, getResString("NEXT"), false);
    }
    void start() override
    {
        LApplication::GetApplication()->AddAttachment(new MainThreadCalls);
        worker->Resume();
    }
    InstallState getNextState() override { return Options.failed ? STATE_INSTALL_ERROR : STATE_INSTALL_REBOOT; }

private:
    FileWorker* worker;
};

CPanel* makeFileWorkPanel(CMainWnd& wnd)
{
    return new FileWorkPanel(wnd);
}

void makeResourceFile(const std::string& folder, int number, long* dirID)
{
    fs::create_directories(folder);
    treetest::Location location = treetest::locate(folder);
    *dirID = location.dirID;
    FSSpec spec{};
    FSMakeFSSpec(location.vRefNum, location.dirID, treetest::Pascal("Layouts"), &spec);
    FSpCreateResFile(&spec, FOUR_CHAR('R', 'S', 'E', 'D'), FOUR_CHAR('r', 's', 'r', 'c'), 0);
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPermResource);
    ASSERT_GE(file, 0) << folder;
    std::string text = resourceText(number);
    Handle data = NewHandle(Size(text.size()));
    std::memcpy(*data, text.data(), text.size());
    AddResource(data, kTextType, kResourceID, treetest::Pascal(""));
    DisposeHandle(data);
    CloseResFile(file);
}

} // namespace

TEST(FileWorkAcrossYields, CallsOfTheMainThreadBetweenTheWorkersTurnsLeaveItsCopyAndDeletionWhole)
{
    WizardBundle bundle;
    Work shared;
    work = &shared;
    std::string root = bundle.volume();
    treetest::Tree payload;
    for (int folder = 0; folder < kPayloadFolders; ++folder) {
        for (int file = 0; file < kFilesPerFolder; ++file)
            payload["folder " + std::to_string(folder) + "/file " + std::to_string(file)] =
                "contents of " + std::to_string(folder) + "/" + std::to_string(file);
    }
    treetest::makeTree(root + "/payload", payload);
    treetest::makeTree(root + "/old/old", payload);
    for (int folder = 0; folder < kResourceFolders; ++folder) {
        shared.resourceFolders.push_back(0);
        makeResourceFile(root + "/resources/" + std::to_string(folder), folder, &shared.resourceFolders.back());
    }
    shared.volume = treetest::locate(root);
    shared.payload = treetest::locate(root + "/payload");
    shared.old = treetest::locate(root + "/old");
    treetest::Tree resourcesBefore = treetest::treeOf(root + "/resources");
    setProgressPanelMakers(&makeFileWorkPanel, &makeFileWorkPanel);
    bundle.writeScript("click 1051\n");

    bundle.run({"2", "INSTALL"});

    setProgressPanelMakers(nullptr, nullptr);
    work = nullptr;
    EXPECT_FALSE(Options.failed) << Options.errorText;
    EXPECT_EQ(treetest::treeOf(root + "/copy"), treetest::treeOf(root + "/payload"));
    EXPECT_FALSE(fs::exists(root + "/old/old"));
    EXPECT_TRUE(fs::exists(root + "/old"));
    EXPECT_EQ(treetest::treeOf(root + "/resources"), resourcesBefore);
    EXPECT_GE(shared.aboutBoxesOpened, 2) << "the main thread ran too seldom to show anything";
    EXPECT_EQ(shared.resourcesWrong, 0) << "of " << shared.resourcesRead;
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 3", "window-open 138", "window-close 138", "page 4"}));
}
