#pragma once
// The topic lists of the two help viewers, in the order they are shown.
// Choosing a topic jumps to the first place its title occurs in the text,
// so every title must stand in its manual exactly as written here.
#include <array>
#include <string_view>

namespace zentak::help {

// The game help, help2.rtf ("How to play Zentak").
inline constexpr std::array<std::string_view, 26> kGameTopics = {
    "Our Future...",
    "What is Zentak?",
    "How To Play Zentak",
    "Creating an A.I. unit",
    "To Edit a Vorkin",
    "Editor Features",
    "Verifying your code",
    "A.I. File Security",
    "Preparing for Battle",
    "Sound Effects",
    "Music Options",
    "During the Battle",
    "Clicks",
    "Overheat",
    "End of the battle",
    "Debugging",
    "After the Battle",
    "Scoring",
    "Recorded Battles",
    "Scenarios",
    "Damage Settings",
    "The Map Editor",
    "Tournament Mode",
    "Advanced Tournament Mode",
    "Play By E-Mail , File Copy or Transfer",
    "Credits",
};

// The command language reference, help.rtf ("Vorkin A.I. Command Language").
inline constexpr std::array<std::string_view, 20> kReferenceTopics = {
    "1.1 Quick Reference",
    "2.1 Command Language Syntax",
    "2.2 Unit Identification and Security",
    "2.3 Debugging",
    "2.4 Program Branching",
    "2.5 Unit Rear Data and Resource Ports",
    "2.6 Unit Damage Status and Repairs",
    "2.7 Randomizing Units AI",
    "2.8 Scanning for objects and other units",
    "2.9 Movement and location",
    "2.10 Weapons Control",
    "2.11 Protection",
    "3.1 Nesting",
    "3.2 User Variables",
    "3.3 System Variables",
    "3.4 Advanced Commands",
    "3.5 High level if statements",
    "4.1 Appendix: Battle Notes",
    "4.2 Appendix: Scanning",
    "4.3 Appendix: Weapons and Damage",
};

inline constexpr std::string_view kGameHelpFile = "help2.rtf";
inline constexpr std::string_view kReferenceFile = "help.rtf";
inline constexpr std::string_view kHoldFile = "hold.txt";

}  // namespace zentak::help
