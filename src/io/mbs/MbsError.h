#pragma once
// The error of a game-data file that cannot be read. It names the file and,
// where there is one, the byte address inside it, so that a corrupt file ends
// the game with a message a person can act on.
#include <stdexcept>
#include <string>

namespace velmora {

class MbsError : public std::runtime_error {
public:
    static constexpr int NO_ADDRESS = -1;

    MbsError(std::string file, int address, std::string reason);
    // An error with no file or address (a refused write, a misused type).
    explicit MbsError(std::string reason);

    const std::string& file() const { return file_; }
    int address() const { return address_; }
    // The bare reason, without file and address ("Can't write on an MBS reader").
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    int address_;
    std::string reason_;
};

}  // namespace velmora
