// Pages beside the text Chromium shows of them (the body's innerText, the
// page opened from a file): the import test reads each to the same lines,
// and the peers test opens each in Chromium to check that it still shows
// that text.
#pragma once

namespace htmlshown {

struct ShownPage {
  const char* html;
  const char* shown;  // UTF-8
};

inline constexpr ShownPage kShownPages[] = {
    {"<a name=\"t\"><h2>Head</h2></a><p>body</p>", "Head\n\nbody"},
    {"<p><a href=\"u\">link <b>one</b><br>next</a> after</p>", "link one\nnext after"},
    {"<p>alpha</p><a name=\"n\"/><p>beta</p><p>gamma</p>", "alpha\n\nbeta\n\ngamma"},
    {"<a href=\"u\"><table><tr><td>a<td>b</table></a>", "a\tb"},
    {"<p>one<br/>two<br />three</p><p>a<hr/>b</p>", "one\ntwo\nthree\n\na\n\nb"},
    {"text<pre>gdb prog</pre>Notes:", "text\ngdb prog\nNotes:"},
    {"<p>caf\xC3\xA9 \xE2\x82\xAC</p>", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"<p>caf\xE9</p>", "caf\xC3\xA9"},
    {"it&apos;s", "it's"},
};

}  // namespace htmlshown
