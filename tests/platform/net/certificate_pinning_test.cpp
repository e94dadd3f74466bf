// Every connection must be trusted by the platform trust store for its host, chain to the pinned
// certificate alone, and show the pinned certificate among those the server presented.
#include <gtest/gtest.h>

#include "generated_chain.h"
#include "loopback_https_server.h"
#include "platform/net/http_client.h"
#include "request_recorder.h"

namespace platform::nettest {
namespace {

// The DER bytes pinned in most cases below, while the PEM files serve as extra trust anchors.
Bytes gatewayDer() { return readFile(sourcePath("resources/velmorassl.cer")); }
Bytes gatewayPem() { return readFile(sourcePath("sim/gateway/keys/tls_cert.pem")); }
Bytes impostorPem() { return readFile(sourcePath("sim/gateway/keys/foreign_cert.pem")); }

// Which certificates the loopback server presents in each case.
enum class Served { kGateway, kImpostor, kLeafOnly, kLeafAndAuthority, kLeafWithGatewayAppended };

// One scenario: the server listens on bindHost and the client connects by urlHost. pinned is
// optional, anchors are added to the trust store, and accepted is the expected outcome.
struct Case {
  const char* name;
  Served served;
  const char* bindHost;
  const char* urlHost;
  std::optional<Bytes> pinned;
  std::vector<Bytes> anchors;
  bool accepted;
};

TEST(CertificatePinningTest, ConnectionsPassOnlyWhenAllThreeChecksHold) {
  GeneratedChain chain;
  const Case cases[] = {
      {"pinned gateway, trusted as an anchor", Served::kGateway, "127.0.0.1", "127.0.0.1",
       gatewayDer(), {gatewayPem()}, true},
      {"pinned gateway reached by host name", Served::kGateway, "127.0.0.1", "localhost",
       gatewayDer(), {gatewayPem()}, true},
      {"impostor trusted by the store but not pinned", Served::kImpostor, "127.0.0.1", "127.0.0.1",
       gatewayDer(), {gatewayPem(), impostorPem()}, false},
      {"pinned gateway missing from the trust store", Served::kGateway, "127.0.0.1", "127.0.0.1",
       gatewayDer(), {}, false},
      {"host not named by the certificate", Served::kGateway, "127.0.0.2", "127.0.0.2",
       gatewayDer(), {gatewayPem()}, false},
      {"unreadable pin refuses rather than turning pinning off", Served::kGateway, "127.0.0.1",
       "127.0.0.1", Bytes{0x30, 0x03, 0x02, 0x01}, {gatewayPem()}, false},
      {"no pin: the trust store decides (trusted)", Served::kImpostor, "127.0.0.1", "127.0.0.1",
       std::nullopt, {impostorPem()}, true},
      {"no pin: the trust store decides (untrusted)", Served::kImpostor, "127.0.0.1", "127.0.0.1",
       std::nullopt, {gatewayPem()}, false},
      {"pinned authority presented in the chain", Served::kLeafAndAuthority, "127.0.0.1",
       "127.0.0.1", chain.authorityDer(), {chain.authorityDer()}, true},
      {"pinned authority chained to but not presented", Served::kLeafOnly, "127.0.0.1",
       "127.0.0.1", chain.authorityDer(), {chain.authorityDer()}, false},
      // The pinned certificate is public: a server trusted for the host can send it along.
      {"pinned gateway presented but not chained to", Served::kLeafWithGatewayAppended,
       "127.0.0.1", "127.0.0.1", gatewayDer(), {chain.authorityDer()}, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LoopbackHttpsServer> server;
    switch (c.served) {
      case Served::kGateway: server = LoopbackHttpsServer::gateway(c.bindHost); break;
      case Served::kImpostor: server = LoopbackHttpsServer::impostor(c.bindHost); break;
      case Served::kLeafOnly:
        // The chain's leaf alone, without its authority, so a pin on the authority is never seen
        // among the presented certificates.
        server = std::make_unique<LoopbackHttpsServer>(chain.serverSetup(false), c.bindHost);
        break;
      case Served::kLeafAndAuthority:
        server = std::make_unique<LoopbackHttpsServer>(chain.serverSetup(true), c.bindHost);
        break;
      case Served::kLeafWithGatewayAppended:
        // A leaf that chains to the generated authority, with the gateway PEM appended to the
        // chain it presents.
        server = std::make_unique<LoopbackHttpsServer>(
            chain.serverSetup(false, sourcePath("sim/gateway/keys/tls_cert.pem")), c.bindHost);
        break;
    }
    // Each case builds its own policy and client, so no trust decision carries over between cases.
    SecurityPolicy policy;
    policy.pinnedCertificate = c.pinned;
    policy.extraTrustAnchors = c.anchors;
    HttpClient client(server->url(c.urlHost), policy);

    // A single POST to "echo"; finished must hold whether or not the connection was accepted.
    auto reported = send(client, postTo("echo", {{"card", "6222"}}));
    ASSERT_TRUE(finished(reported));
    if (c.accepted) {
      // When accepted, there is no error and the server recorded exactly one request.
      EXPECT_FALSE(reported->error) << reported->error->description;
      EXPECT_EQ(server->requests().size(), 1u);
    } else {
      // Every refusal has to come out as kServerCertificateUntrusted, with no response.
      EXPECT_EQ(reported->errorCode(), HttpError::kServerCertificateUntrusted)
          << (reported->error ? reported->error->description : "no error");
      EXPECT_FALSE(reported->response);
      // An empty request log shows the refusal happened before any request was sent.
      EXPECT_TRUE(server->requests().empty()) << "the request went out over a refused connection";
    }
  }
}

}  // namespace
}  // namespace platform::nettest
