// Help and the web site: the program's own help pages at the topic of a dialog or command, and
// the web address the build names.
#pragma once

class QWidget;

constexpr int kHelpTopic = 1;     // show_help: the topic of the id
constexpr int kHelpCloseAll = 2;  // show_help: close every help window
constexpr int kHelpContents = 3;  // show_help: the contents (so is any other kind)

constexpr int kFrameHelpContext = 1000;    // the help context at start
constexpr int kDataHelpContext = 1023;     // once a data window shows a chromatogram
constexpr int kResultsHelpContext = 1008;  // once the results dialog's Help was asked

// The topic of the frame's Help on Current and F1: the context the program is in.
int& current_help_context();

// The help topic of a dialog or command id: a few ids have topics of other numbers, a list of
// them their own number, every other id the general topic 1001.
int help_topic_for(int id);

// Shows the program's help (the help file of the start-up paths; the one a caller names is not
// used): the topic of `id` for kHelpTopic, nothing but closing for kHelpCloseAll, else the
// contents.
void show_help(QWidget* owner, const char* help_file, int kind, int id);

// Opens the web address of the build in the user's browser; an empty address or a browser that
// does not start is told in a message.
void open_web_site(QWidget* owner);

// The web address of the build; empty when the build names none.
const char* web_site_address();
