/*
 * Builds the message text of an MbsError, so file "a.mbs", address 12 and reason "bad" give
 * "a.mbs: at address 12: bad".
 */
#include "io/mbs/MbsError.h"

namespace velmora {
namespace {

std::string compose(const std::string& file, int address, const std::string& reason) {
    std::string text;
    if (!file.empty()) text += file + ": ";
    if (address != MbsError::NO_ADDRESS) text += "at address " + std::to_string(address) + ": ";
    return text + reason;
}

}  // namespace

// The base is built first, so compose reads the parameters before the members move from them.
MbsError::MbsError(std::string file, int address, std::string reason)
    : std::runtime_error(compose(file, address, reason)),
      file_(std::move(file)),
      address_(address),
      reason_(std::move(reason)) {}

MbsError::MbsError(std::string reason) : MbsError({}, NO_ADDRESS, std::move(reason)) {}

}  // namespace velmora
