// The update check without Qt (libcurl) against an HTTPS server on loopback with a CA
// made for the test: results, limits and the named failures, and vorexctl update-check
// end to end, linked without Qt.
#include "update/HttpsFetch.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorex::update;

namespace {

// A throw-away PKI (a test CA, a server certificate it signs for 127.0.0.1, and a CA
// nobody uses) and tests/update/https_peer.py serving `Root()` with it.
class HttpsPeer {
public:
    HttpsPeer() {
        dir_ = fs::temp_directory_path() / ("vorex-https-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "root");
        std::ofstream(dir_ / "ext.cnf")
            << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n";
        const std::string d = dir_.string() + "/";
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        made_ = Openssl("req -x509" + ec + " -keyout " + d + "ca.key -out " + d +
                        "ca.pem -days 2 -subj /CN=TestCA") &&
                Openssl("req -x509" + ec + " -keyout " + d + "rogue.key -out " + d +
                        "rogue-ca.pem -days 2 -subj /CN=RogueCA") &&
                Openssl("req" + ec + " -keyout " + d + "server.key -out " + d +
                        "server.csr -subj /CN=127.0.0.1") &&
                Openssl("x509 -req -in " + d + "server.csr -CA " + d + "ca.pem -CAkey " + d +
                        "ca.key -CAcreateserial -out " + d + "server.pem -days 2 -extfile " + d +
                        "ext.cnf");
        if (made_)
            Start();
    }
    ~HttpsPeer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    bool Ready() const { return port_ > 0; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Serve(const std::string& name, const std::string& body) const {
        std::ofstream(dir_ / "root" / name, std::ios::binary) << body;
    }
    FetchSettings Settings() const {
        FetchSettings s;
        s.baseUrl = BaseUrl();
        s.caFile = Path("ca.pem");
        return s;
    }

private:
    static bool Openssl(const std::string& args) {
        return std::system(("openssl " + args + " >/dev/null 2>&1").c_str()) == 0;
    }
    void Start() {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string script = vtest::SourcePath("tests/update/https_peer.py");
            const std::string cert = Path("server.pem"), key = Path("server.key"),
                              root = Path("root");
            ::execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), root.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* in = ::fdopen(out[0], "r");
        char line[32] = {};
        if (in && std::fgets(line, sizeof line, in))
            port_ = std::atoi(line);
        if (in)
            std::fclose(in);
    }

    fs::path dir_;
    bool made_ = false;
    pid_t pid_ = -1;
    int port_ = 0;
};

const char kServedProgramFile[] = "[VorexProgrammer]\r\nVersion=2.9\r\nBuild=2026-04-01\r\n"
                                  "Installer=https://example.invalid/vorex-2.9.deb\r\n";
const char kServedReaderFile[] = "[Alias]\n125=VX-B7x\n[VX-B7x]\nVersion=1.10\n"
                                 "Installer=https://example.invalid/b7x-1.10.bin\n";

class HttpsFetchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        peer_ = std::make_unique<HttpsPeer>();
        ASSERT_TRUE(peer_->Ready()) << "no test server (openssl and python3 are needed)";
        peer_->Serve("RFIDVersionsHF.txt", kServedProgramFile);
        peer_->Serve("RFIDDeviceVersions.txt", kServedReaderFile);
    }
    static void TearDownTestSuite() { peer_.reset(); }
    static std::unique_ptr<HttpsPeer> peer_;
};
std::unique_ptr<HttpsPeer> HttpsFetchTest::peer_;

TEST_F(HttpsFetchTest, ResultsAndNamedFailures) {
    ASSERT_TRUE(peer_->Ready());
    struct Case {
        const char* what;
        std::string url;
        std::string caFile;
        FetchResult result;
        std::string error; // the start of the error text
    };
    const std::string base = peer_->BaseUrl();
    const std::string ca = peer_->Path("ca.pem");
    peer_->Serve("empty.pem", "");
    const Case cases[] = {
        {"fetched", base + "RFIDVersionsHF.txt", ca, FetchResult::Ok, ""},
        {"no such file", base + "missing", ca, FetchResult::HttpError, "HTTP status 404"},
        {"announced too large", base + "big-announced", ca, FetchResult::TooLarge,
         "larger than 1048576 bytes"},
        {"too large as it arrives", base + "big", ca, FetchResult::TooLarge,
         "larger than 1048576 bytes"},
        {"untrusted server", base + "RFIDVersionsHF.txt", peer_->Path("rogue-ca.pem"),
         FetchResult::Failed, "SSL certificate problem"},
        {"redirect to http", base + "to-http", ca, FetchResult::Failed, ""},
        {"http address", "http://127.0.0.1:9/RFIDVersionsHF.txt", ca, FetchResult::Failed,
         "not an https address: http://127.0.0.1:9/"},
        {"file address", "file:///etc/passwd", ca, FetchResult::Failed,
         "not an https address: file:///etc/passwd"},
        {"no address", "no address/RFIDVersionsHF.txt", ca, FetchResult::Failed,
         "not an https address: no address/"},
        {"user info not shown", "http://user:secret@127.0.0.1:9/x", ca, FetchResult::Failed,
         "not an https address: http://127.0.0.1:9/x"},
        {"missing CA file", base + "RFIDVersionsHF.txt", peer_->Path("none.pem"),
         FetchResult::Failed, "CA file " + peer_->Path("none.pem") + " does not exist"},
        {"CA file without certificate", base + "RFIDVersionsHF.txt", peer_->Path("root/empty.pem"),
         FetchResult::Failed, "CA file " + peer_->Path("root/empty.pem") + " holds no certificate"},
        {"nothing listening", "https://127.0.0.1:9/x", ca, FetchResult::Failed,
         "Failed to connect"},
    };
    for (const Case& c : cases) {
        FetchSettings settings = peer_->Settings();
        settings.caFile = c.caFile;
        const Fetched f = HttpsGet(c.url, settings);
        EXPECT_EQ(f.result, c.result) << c.what << ": " << f.error;
        EXPECT_EQ(f.error.rfind(c.error, 0), 0u) << c.what << ": " << f.error;
        if (c.result == FetchResult::Ok)
            EXPECT_EQ(f.body, kServedProgramFile);
        else
            EXPECT_TRUE(f.body.empty()) << c.what;
        EXPECT_EQ(f.error.find("secret"), std::string::npos) << c.what;
    }
}

// A server that keeps the transfer alive by trickling bytes ends at the deadline; one
// that sends nothing ends after the idle time; both say which.
TEST_F(HttpsFetchTest, DeadlineAndIdleTime) {
    ASSERT_TRUE(peer_->Ready());
    struct Case {
        const char* path;
        int deadlineMs;
        int idleMs;
        const char* error;
    } cases[] = {
        {"slow", 1000, 30000, "timed out after 1 s"},
        {"stall", 60000, 1500, "timed out after 1.5 s without data"},
    };
    for (const Case& c : cases) {
        FetchSettings settings = peer_->Settings();
        settings.deadlineMs = c.deadlineMs;
        settings.idleTimeoutMs = c.idleMs;
        const auto start = std::chrono::steady_clock::now();
        const Fetched f = HttpsGet(peer_->BaseUrl() + c.path, settings);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(f.result, FetchResult::Failed) << c.path;
        EXPECT_EQ(f.error, c.error) << c.path;
        EXPECT_LT(took, std::chrono::seconds(5)) << c.path;
    }
}

// vorexctl asks the same server with the reader on the stand-in, trusting the CA of
// $VOREX_UPDATE_CA; it links no Qt.
TEST_F(HttpsFetchTest, CommandLine) {
    ASSERT_TRUE(peer_->Ready());
    vsim::ReaderConfig config;
    config.deviceType = "125";
    config.revision = '7';
    vtest::SimReader sim(config);
    const vtest::ScopedEnv url("VOREX_UPDATE_URL", peer_->BaseUrl().c_str());
    struct Case {
        const char* ca;
        int status;
        const char* verdict;
    } cases[] = {{"ca.pem", 0, "update"}, {"rogue-ca.pem", 1, "no-connection"}};
    for (const Case& c : cases) {
        const vtest::ScopedEnv ca("VOREX_UPDATE_CA", peer_->Path(c.ca).c_str());
        const auto r = vtest::Run("cli/vorexctl", "--port " + sim.Path() + " --json update-check");
        EXPECT_EQ(r.status, c.status) << r.out;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["ok"], c.status == 0);
        for (const char* check : {"program_check", "reader"}) {
            EXPECT_EQ(j[check]["status"], c.verdict) << check;
            EXPECT_EQ(j[check].contains("message"), c.status != 0) << check;
        }
        EXPECT_EQ(j["reader"]["model"], "VX-B71");
        EXPECT_EQ(j["reader"]["firmware"], "1.07");
        if (c.status == 0) {
            EXPECT_EQ(j["reader"]["offer"]["version"], "1.10");
            EXPECT_EQ(j["program_check"]["offer"]["installer"],
                      "https://example.invalid/vorex-2.9.deb");
        }
    }
    const vtest::ScopedEnv ca("VOREX_UPDATE_CA", peer_->Path("ca.pem").c_str());
    const auto text = vtest::Run("cli/vorexctl", "update-check", true);
    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("program  Vorex Programmer"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(": update -> 2.9 (2026-04-01)"), std::string::npos) << text.out;

    FILE* p = ::popen(("ldd " + vtest::BinaryPath("cli/vorexctl")).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string libraries;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p))
        libraries += buffer;
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_NE(libraries.find("libcurl"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

} // namespace
