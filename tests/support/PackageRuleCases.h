#pragma once

// One table of package names for the window's check and the command line's: both take
// Android's rule, so a book that builds in one builds in the other.

struct TPackageRuleCase {
    const char *prefix;
    const char *name;
    bool accepted;
};

inline constexpr TPackageRuleCase PackageRuleCases[] = {
    {"com.example.books", "album", true},
    {"com.example", "album", true},
    {"org", "album", true},
    {"com.example.books.family", "album", true},
    {"com.example2", "album2", true},
    {"com.my_shop", "photo_book", true},
    {"Com.Example", "Album", true},
    {"com.2example", "album", false},
    {"com..example", "album", false},
    {".com", "album", false},
    {"com.", "album", false},
    {"com.exa-mple", "album", false},
    {"com._example", "album", false},
    {"com.example", "2album", false},
    {"com.example", "al-bum", false},
    {"com.example", "_album", false},
    {"com.example", "\xc3\xa4lbum", false}, // a letter, but not an ASCII one
    {"com.example", "a1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345",
     false}, // 128 characters in all
};
