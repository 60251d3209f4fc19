// xMorvaOwedLayout: what a text's layout still owes it, settled before
// anything but the layout reads the text.
#pragma once

// The layout of a text that owes it what is not composed yet: the lines
// after those something asked for, and what their composition writes into
// the stream (the laid-out room of tabs, which soft hyphens show, the
// numbers of page-number elements, a header's page count). It settles the
// debt when anything but the layout itself reads the stream, so that no
// reader sees a composition left unfinished.
class xMorvaOwedLayout {
 public:
  virtual void Settle() = 0;

 protected:
  ~xMorvaOwedLayout() = default;
};
