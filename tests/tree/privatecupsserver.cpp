/*
 * Runs a private cupsd for one test and points this process's CUPS client at it. The constructor
 * checks that CUPS, cups-pdf and root rights are present, prepares the temporary folder, and calls
 * start up to three times. Each start writes a cupsd.conf and a cups-files.conf that keep every
 * writable path inside the folder, launches cupsd on a fresh loopback port, and polls until it
 * answers. The queue methods then run lpadmin or cupsreject against that address through
 * runAdministration. The destructor stops the daemon, removes the cups-pdf settings files written
 * into /etc/cups, and puts CUPS_SERVER back.
 */
#include "tests/tree/privatecupsserver.h"

#include <QElapsedTimer>
#include <QTest>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

namespace {

// If any of these five paths is missing, the constructor names it in whyNot and starts nothing.
constexpr const char* cupsd = "/usr/sbin/cupsd";
constexpr const char* lpadmin = "/usr/sbin/lpadmin";
constexpr const char* cupsreject = "/usr/sbin/cupsreject";
constexpr const char* cupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* cupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// One limit for both waitForStarted and the poll for the first answer.
constexpr int startWithinMs = 10000;

// Lists the paths that do not exist, joined by ", " and empty when all exist: with "/a" and "/b"
// both missing it gives "/a, /b".
std::string missingFiles(std::initializer_list<const char*> paths)
{
    std::string missing;
    for (const char* path : paths)
        if (!std::filesystem::exists(path))
            missing += std::string(missing.empty() ? "" : ", ") + path;
    return missing;
}

// A port that nothing listens on just now: the kernel's choice for a socket bound to port 0.
int freePort()
{
    // Returns 0 on any failure, which start takes as a failed attempt; once the probe is closed
    // another program may bind the port before cupsd does.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

} // namespace

std::string missingPdfTools()
{
    return missingFiles({"/usr/bin/pdftoppm", "/usr/bin/pdfinfo"});
}

PrivateCupsServer::PrivateCupsServer()
{
    const std::string missing = missingFiles({cupsd, lpadmin, cupsreject, cupsPdfBackend, cupsPdfPpd});
    if (!missing.empty()) {
        whyNot = "CUPS or cups-pdf is not installed (missing " + missing
            + "); scripts/setup.sh installs cups and printer-driver-cups-pdf";
        return;
    }
    if (::geteuid() != 0) {
        whyNot = "cups-pdf makes PDF files only when CUPS runs it as root; run this test as root";
        return;
    }
    // Saved so the destructor can restore it; hadServer tells a variable that was unset from one
    // that was set to an empty value.
    if (const char* server = std::getenv("CUPS_SERVER")) {
        hadServer = true;
        previousServer = server;
    }
    // The filters run as the user lp and must reach the spool inside the temporary folder.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::create_directories(folder / "out");
    std::filesystem::permissions(folder / "out", std::filesystem::perms(0755));
    // The filters' own temporary files, as in /tmp.
    std::filesystem::create_directories(folder / "tmp");
    // The sticky bit lets every user create files here while removing only their own.
    std::filesystem::permissions(folder / "tmp", std::filesystem::perms(01777));
    // Several attempts allow for a port that is taken between freePort and cupsd's own bind;
    // whyNot then carries the last failure and the log tail.
    for (int attempt = 0; attempt < 3 && !daemon; ++attempt)
        start();
    if (!daemon)
        whyNot = "the private CUPS server did not start (" + failure + "):\n" + logTail();
}

PrivateCupsServer::~PrivateCupsServer()
{
    // terminate sends SIGTERM and allows ten seconds; only then is the daemon killed.
    if (daemon) {
        daemon->terminate();
        if (!daemon->waitForFinished(10000)) {
            daemon->kill();
            daemon->waitForFinished(5000);
        }
    }
    // The error_code overload keeps a missing or unremovable file from throwing inside the
    // destructor.
    for (const auto& settings : backendSettings) {
        std::error_code ignored;
        std::filesystem::remove(settings, ignored);
    }
    // Non-empty only after a start that got an answer, so only then is CUPS_SERVER put back to its
    // old value or removed.
    if (address.empty())
        return;
    if (hadServer)
        setenv("CUPS_SERVER", previousServer.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);  // this thread asks the usual server again
}

bool PrivateCupsServer::start()
{
    const int port = freePort();
    if (port == 0)
        return false;
    const auto root = folder / "root";
    std::filesystem::create_directories(root);
    // The server listens on loopback only, with no browsing, web interface or authentication;
    // ErrorPolicy abort-job ends a failing job instead of stopping the queue, so waitForJobs sees
    // it end. The Location and Policy blocks admit any client and operation, so lpadmin works
    // without a password.
    writeWholeFile(root / "cupsd.conf",
                   "Listen 127.0.0.1:" + std::to_string(port) + "\n"
                   "LogLevel info\n"
                   "Browsing No\n"
                   "WebInterface No\n"
                   "DefaultAuthType None\n"
                   "ErrorPolicy abort-job\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    const std::string here = folder.path().string();
    // Spool, cache, state, temporary files and logs all go into the folder; filters, backends and
    // data come from the installed CUPS, and the filters run as lp.
    writeWholeFile(root / "cups-files.conf",
                   "ServerRoot " + root.string() + "\n"
                   "RequestRoot " + here + "/spool\n"
                   "CacheDir " + here + "/cache\n"
                   "StateDir " + here + "/state\n"
                   "TempDir " + here + "/tmp\n"
                   "AccessLog " + here + "/access_log\n"
                   "ErrorLog " + here + "/error_log\n"
                   "PageLog " + here + "/page_log\n"
                   "ServerBin /usr/lib/cups\n"
                   "DataDir /usr/share/cups\n"
                   "User lp\nGroup lp\nSystemGroup root\n");
    auto process = std::make_unique<QProcess>();
    // A test that the harness kills for its time limit takes its server with it.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->setProcessChannelMode(QProcess::MergedChannels);
    // cupsd's merged output goes to cupsd.out, which logTail reads together with error_log.
    process->setStandardOutputFile(QString::fromStdString((folder / "cupsd.out").string()));
    // -f keeps cupsd in the foreground, so the QProcess owns it and sees when it exits; -c and -s
    // name the two files written above.
    process->start(cupsd, {"-f", "-c", QString::fromStdString((root / "cupsd.conf").string()), "-s",
                           QString::fromStdString((root / "cups-files.conf").string())});
    if (!process->waitForStarted(startWithinMs)) {
        failure = "it could not be run";
        return false;
    }

    // Set before polling, because httpConnect2 below reaches the server through cupsServer().
    address = "127.0.0.1:" + std::to_string(port);
    setenv("CUPS_SERVER", address.c_str(), 1);  // threads that ask CUPS later
    cupsSetServer(address.c_str());             // this thread, which may have asked before
    // Ready once it answers; a port that another program took meanwhile ends the daemon at once.
    QElapsedTimer waited;
    waited.start();
    // The loop ends on the first answer, after startWithinMs, or as soon as cupsd exits.
    while (waited.elapsed() < startWithinMs && process->state() == QProcess::Running) {
        // A blocking connect with at most one second per try.
        http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                          1000, nullptr);
        if (connection) {
            httpClose(connection);
            daemon = std::move(process);
            return true;
        }
        QTest::qWait(50);
    }
    failure = process->state() == QProcess::Running ? "it did not answer"
                                                    : "it ended with " + std::to_string(process->exitCode());
    // address is cleared so the destructor does not restore an environment for a server that never
    // answered.
    process->kill();
    process->waitForFinished(5000);
    address.clear();
    return false;
}

bool PrivateCupsServer::runAdministration(const std::string& program, const std::vector<std::string>& arguments)
{
    // -h sends the tool to the private server and not to the system's default one.
    QStringList list{"-h", QString::fromStdString(address)};
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QString::fromStdString(program), list);
    // A tool that hangs for 30 s is killed and counts as a failure.
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return false;
    }
    // A crash counts as a failure, and so does a nonzero exit code.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool PrivateCupsServer::addPdfQueue(const std::string& name, const std::filesystem::path& ppd)
{
    if (!daemon)
        return false;
    const auto output = outputOf(name);
    std::filesystem::create_directories(output);
    // The file name carries the queue name that appears in the device URI cups-pdf:/name given to
    // lpadmin below.
    const auto settings = std::filesystem::path("/etc/cups") / ("cups-pdf-" + name + ".conf");
    // Recorded before the file is written, so the destructor removes it even if lpadmin fails.
    backendSettings.push_back(settings);
    // Out and AnonDirName both name outputOf(name), so the PDF lands there whoever the job's user
    // is; spool and log stay in the folder.
    std::ofstream(settings) << "Out " << output.string() << "\n"
                            << "AnonDirName " << output.string() << "\n"
                            << "Spool " << (folder / "cups-pdf-spool").string() << "\n"
                            << "Log " << folder.path().string() << "\n"
                            << "Grp root\n";
    // -E enables the queue and lets it accept jobs; an empty ppd falls back to cups-pdf's own
    // description.
    return runAdministration(lpadmin, {"-p", name, "-E", "-v", "cups-pdf:/" + name, "-P",
                                       (ppd.empty() ? std::filesystem::path(cupsPdfPpd) : ppd).string()});
}

bool PrivateCupsServer::addRawQueue(const std::string& name)
{
    // Without -P no printer description is given, and jobs are written to /dev/null.
    return daemon && runAdministration(lpadmin, {"-p", name, "-E", "-v", "file:///dev/null"});
}

bool PrivateCupsServer::rejectJobs(const std::string& name, const std::string& reason)
{
    if (reason.empty())
        return daemon && runAdministration(cupsreject, {name});
    return daemon && runAdministration(cupsreject, {"-r", reason, name});
}

bool PrivateCupsServer::removeQueue(const std::string& name)
{
    return daemon && runAdministration(lpadmin, {"-x", name});
}

bool PrivateCupsServer::waitForJobs(const std::string& queue, int timeoutMs)
{
    bool allCompleted = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            cups_job_t* jobs = nullptr;
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
            // Job states below IPP_JSTATE_STOPPED are pending, held or processing. With one job
            // processing and one completed, running stays true and polling goes on; with one job
            // aborted and one completed, the wait ends, but allCompleted is false.
            bool running = count <= 0;  // not listed yet, or the server did not answer
            allCompleted = count > 0;
            for (int i = 0; i < count; ++i) {
                running = running || jobs[i].state < IPP_JSTATE_STOPPED;
                allCompleted = allCompleted && jobs[i].state == IPP_JSTATE_COMPLETED;
            }
            cupsFreeJobs(count, jobs);
            return !running;
        },
        timeoutMs);
    return ended && allCompleted;
}

std::string PrivateCupsServer::logTail() const
{
    const std::string log = readWholeFile(folder / "error_log") + readWholeFile(folder / "cupsd.out");
    // Keeps the last 4000 characters: a log of 10000 characters is cut from index 6000.
    return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}
