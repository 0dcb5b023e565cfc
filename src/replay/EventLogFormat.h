#pragma once

// The host's event log (brinzel --events) as the host writes it and the
// score verifier reads it back: one JSON object a line, each with the time
// and one of an event the game sent, an error it reported or a line of the
// host's own.
namespace brinzel::eventlog {

// Every line: milliseconds since the log was opened.
inline constexpr char timeKey[] = "t_ms";
// An event the game sent (GameHost::sendEvent): its name and its text.
inline constexpr char eventKey[] = "event";
inline constexpr char payloadKey[] = "payload";
// An error the game reported: its code and its text.
inline constexpr char errorKey[] = "error";
inline constexpr char textKey[] = "text";
// What the host itself says.
inline constexpr char hostKey[] = "host";

// The host's line before a game: "game data randomseed=<seed> sfx=<sfx>".
inline constexpr char gameDataPrefix[] = "game data ";
inline constexpr char seedField[] = "randomseed=";
inline constexpr char soundField[] = "sfx=";

// The game's events a replay reads.
inline constexpr char gameStart[] = "gameStart";
inline constexpr char playData[] = "playData";
inline constexpr char gameEnd[] = "gameEnd";
inline constexpr char gameQuit[] = "gameQuit";

}  // namespace brinzel::eventlog
