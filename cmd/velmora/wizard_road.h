#pragma once
// The card reading a payment starts with, run through the swipe wizard's screens as a merchant
// and a cardholder would: choose the simulated reader, let it connect and have its serial
// validated, swipe a test card, type the PIN on the phone's pad. Every screen is printed as it
// appears; the road ends with the dictionary a payment would post.
#include <cstdint>

namespace sim {
class SimulatedGateway;
}

namespace wizard_road {

// Runs the wizard for `amountInFen` on the logged-in app; true when the reading succeeded.
// With the in-process gateway, the reader-status request it received is printed too.
bool run(int64_t amountInFen, const sim::SimulatedGateway* gateway);

}  // namespace wizard_road
