#pragma once
// A real user of this machine, made for one test and removed with its sudo
// entry afterwards: it has a password and, as an administrator, may run
// everything through sudo, asked for the password on every use (once, no
// retries). Only root can make one, on a machine with useradd and sudo;
// made() tells. A test that needs several gives each a suffix of its own.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TestUser {
public:
    explicit TestUser(const std::string& password, const std::string& suffix = "", bool administrator = true)
        : name("dsl" + std::to_string(::getpid()) + suffix)
    {
        if (::geteuid() != 0 || std::system("command -v useradd >/dev/null && command -v sudo >/dev/null") != 0)
            return;
        if (std::system(("useradd --user-group --no-create-home --shell /usr/sbin/nologin " + name).c_str()) != 0)
            return;
        created = true;
        FILE* chpasswd = ::popen("chpasswd", "w");
        if (!chpasswd)
            return;
        std::fprintf(chpasswd, "%s:%s\n", name.c_str(), password.c_str());
        if (::pclose(chpasswd) != 0)
            return;
        if (!administrator) {
            ready = true;
            return;
        }
        std::ofstream(sudoers()) << name << " ALL=(ALL:ALL) ALL\n"
                                 << "Defaults:" << name << " passwd_tries=1, timestamp_timeout=0, !mail_badpass\n";
        ::chmod(sudoers().c_str(), 0440);
        ready = true;
    }
    ~TestUser()
    {
        std::error_code ignored;
        std::filesystem::remove(sudoers(), ignored);
        std::filesystem::remove("/run/sudo/ts/" + name, ignored);
        if (created)
            std::system(("userdel " + name + " 2>/dev/null").c_str());
    }
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

    bool made() const { return ready; }
    uid_t uid() const
    {
        const passwd* entry = ::getpwnam(name.c_str());
        return entry ? entry->pw_uid : uid_t(-1);
    }
    gid_t gid() const
    {
        const passwd* entry = ::getpwnam(name.c_str());
        return entry ? entry->pw_gid : gid_t(-1);
    }

    const std::string name;

private:
    std::string sudoers() const { return "/etc/sudoers.d/" + name; }

    bool created = false;
    bool ready = false;
};
