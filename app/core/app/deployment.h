#pragma once
// Deployment values: what a real installation sets and this build defaults to the
// simulated gateway. The executable may change them before the application launches.
#include <filesystem>
#include <optional>
#include <string>

struct Deployment {
  // Base address of the payment gateway; every action's address is this followed by its name.
  std::string gatewayAddress = "https://127.0.0.1:8443/vlpySft/";
  // The pinned gateway certificate (DER); empty means the bundle resource "velmorassl.cer".
  std::optional<std::filesystem::path> pinnedCertificate;
  // Whether the pinned certificate is also added to the platform's trust store. The gateway's
  // certificate is self-signed, so without this it would fail the platform's own trust test.
  bool trustPinnedCertificate = true;
  std::string keychainAccessGroup = "VLM8T3PAY2.app.velmora.shared";
  std::string analyticsAppKey = "5f0c3e1a9b7d42c68e1f0a3d";

  static Deployment& current();
};
