/*
 * Checks over real TLS connections to a loopback server that a self-signed certificate is accepted
 * once it has been added, as text or from a file, and refused otherwise, with and without a system
 * bundle. It also checks that unusable PEM input is refused as a whole. The added certificates and
 * the bundle override are process-wide, so the fixture resets them around each test.
 */
#include "net/TLSTrust.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"
#include "net/CompletionRecorder.h"
#include "net/LoopbackServer.h"
#include "net/Session.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace net {
namespace {

using testing::LoopbackServer;
using testing::TLSIdentity;

class TLSTrustTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Certificates added earlier in the process would otherwise upset the counts and the
        // refusal checks.
        TLSTrust::removeAddedCertificates();
    }
    void TearDown() override {
        TLSTrust::removeAddedCertificates();
        TLSTrust::setSystemBundleForTest(std::nullopt);
        MainLoopTest::TearDown();
    }

    testing::Delivery fetch(const std::string& url) {
        CompletionRecorder recorder;
        // The session and task are temporaries here; a resumed task keeps itself alive until its
        // completion has been delivered.
        Session::make()
            ->dataTask(foundation::URLRequest(*foundation::URL::parse(url)), recorder.completion())
            ->resume();
        EXPECT_TRUE(runUntil([&] { return recorder.count() > 0; }));
        settle();
        auto delivery = recorder.single();
        EXPECT_TRUE(delivery.has_value());
        return delivery.value_or(testing::Delivery{});
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anyone reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    using CompletionRecorder = testing::CompletionRecorder;
    testing_support::TempDir dir_;
};

// Whether or not the system has a CA bundle (a minimal system may lack the package that provides it).
TEST_F(TLSTrustTest, AnAddedCertificateIsTrustedAndOnlyThen) {
    enum class How { NotAdded, AsText, AsFile };
    // Only the path has to be known; the file itself may be absent.
    ASSERT_FALSE(TLSTrust::systemBundle().empty());
    for (const bool withoutSystemBundle : {false, true})
        for (const How how : {How::NotAdded, How::AsText, How::AsFile}) {
            SCOPED_TRACE(::testing::Message() << "how " << static_cast<int>(how) << ", system bundle "
                                              << (withoutSystemBundle ? "missing" : "present"));
            // Changing the bundle also drops the cached trust store, so the next connection builds
            // one from this round's setting.
            TLSTrust::setSystemBundleForTest(withoutSystemBundle ? std::optional(dir_ / "no-such-bundle.crt")
                                                                 : std::nullopt);
            TLSTrust::removeAddedCertificates();
            // The identity is made anew in each of the six rounds, and the previous round's
            // certificate has just been removed.
            const auto identity = TLSIdentity::makeSelfSigned();
            LoopbackServer server(identity);
            server.on("GET", "/secure", [](const auto&) { return testing::reply(200, "secret"); });
            if (how == How::AsText) {
                ASSERT_TRUE(TLSTrust::addCertificatePEM(identity.certificatePem).has_value());
            } else if (how == How::AsFile) {
                // Another certificate before it: every one in the file counts.
                write(dir_ / "trust.pem", TLSIdentity::makeSelfSigned().certificatePem + identity.certificatePem);
                ASSERT_TRUE(TLSTrust::addCertificateFile(dir_ / "trust.pem").has_value());
                // Two shows that reading went on past the first certificate; the fetch below then
                // depends on the second, which is the server's.
                EXPECT_EQ(TLSTrust::addedCount(), 2u);
            }
            const auto delivery = fetch(server.url("/secure"));
            if (how == How::NotAdded) {
                EXPECT_TRUE(foundation::isURLError(delivery.error, foundation::URLErrorCode::SecureConnectionFailed));
                EXPECT_EQ(delivery.error->failingURLString(), server.url("/secure"));
                // The client gives up during the handshake, before any request is sent, so the
                // server must have recorded none.
                EXPECT_TRUE(server.received().empty());
            } else {
                EXPECT_EQ(delivery.error, nullptr);
                ASSERT_TRUE(delivery.data.has_value());
                EXPECT_EQ(std::string(delivery.data->begin(), delivery.data->end()), "secret");
            }
        }
}

TEST_F(TLSTrustTest, UnusableInputIsRefusedAndAddsNothing) {
    const auto pem = TLSIdentity::makeSelfSigned().certificatePem;
    std::string damaged = pem;
    // "!" is not a base64 character, so the block keeps its BEGIN and END lines but its content
    // cannot be decoded.
    damaged.replace(damaged.size() / 2, 8, "!!!!!!!!");
    write(dir_ / "empty.pem", "");
    // A well-formed PEM block of another kind: the reader skips it and reaches the end with no
    // certificate found.
    write(dir_ / "key-only.pem", TLSIdentity::makeSelfSigned().privateKeyPem);

    EXPECT_FALSE(TLSTrust::addCertificatePEM("").has_value());
    EXPECT_FALSE(TLSTrust::addCertificatePEM("not a certificate").has_value());
    // The first certificate here is readable, yet the damaged second one makes the whole text
    // fail.
    EXPECT_FALSE(TLSTrust::addCertificatePEM(pem + damaged).has_value());
    const auto noCertificate = TLSTrust::addCertificateFile(dir_ / "key-only.pem");
    ASSERT_FALSE(noCertificate.has_value());
    EXPECT_EQ(noCertificate.error()->domain(), TLSTrust::kErrorDomain);
    EXPECT_FALSE(TLSTrust::addCertificateFile(dir_ / "empty.pem").has_value());
    // A missing file is reported as a URL error, unlike the key-only file, whose error is in the
    // trust domain.
    const auto missing = TLSTrust::addCertificateFile(dir_ / "missing.pem");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(foundation::isURLError(missing.error(), foundation::URLErrorCode::FileDoesNotExist));
    // One count covers all the attempts above, including the readable half of the damaged pair.
    EXPECT_EQ(TLSTrust::addedCount(), 0u);
}

}  // namespace
}  // namespace net
