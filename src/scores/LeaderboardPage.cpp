#include "scores/LeaderboardPage.h"

#include "scores/PlayerName.h"

namespace brinzel::scores {

std::string LeaderboardPage::render(const std::vector<StoredGame>& games) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Brinzel: verified scores</title>\n<style>\n"
      "body{font-family:sans-serif;background:#06324a;color:#e8f6ff;margin:2em auto;max-width:46em;padding:0 1em}\n"
      "h1{font-weight:normal}table{border-collapse:collapse;width:100%}\n"
      "th,td{padding:.35em .6em;text-align:left;border-bottom:1px solid #1d5a7a}\n"
      "td.n{text-align:right;font-variant-numeric:tabular-nums}a{color:#9fe0ff}\n"
      "</style>\n</head>\n<body>\n<h1>Verified scores</h1>\n"
      "<p>Every game here was replayed tick by tick before it was ranked. "
      "Download a log and watch it with <code>brinzel --replay FILE</code>.</p>\n";
  if (games.empty()) {
    html += "<p id=\"empty\">No verified games yet.</p>\n";
  } else {
    html +=
        "<table id=\"leaderboard\">\n<thead><tr><th>Rank</th><th>Player</th><th>Score</th><th>Levels</th>"
        "<th>Date</th><th>Log</th></tr></thead>\n<tbody>\n";
    int rank = 0;
    for (const StoredGame& g : games) {
      ++rank;
      const std::string id = std::to_string(g.id);
      html += "<tr><td class=\"n\">" + std::to_string(rank) + "</td><td class=\"player\">" +
              PlayerName::escapeHtml(g.player) + "</td><td class=\"n score\">" + std::to_string(g.score) +
              "</td><td class=\"n\">" + std::to_string(g.levels) + "</td><td>" +
              PlayerName::escapeHtml(g.submitted.substr(0, 10)) + "</td><td>";
      html += g.hasLog ? "<a href=\"/api/games/" + id + "/log\">log</a>" : "-";
      html += "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
  }
  return html + "</body>\n</html>\n";
}

}  // namespace brinzel::scores
