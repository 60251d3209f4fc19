// xMorvaFont: the context through which line composition and drawing
// measure and draw styled text on a port. It keeps the character and
// paragraph properties in effect (fed one by one as the stream's property
// records are met), sets the port's font, size, style and colours from
// them, gathers characters into a pending run of at most 512 units that is
// measured or drawn at once, spreads the extra width of justified lines
// over their spaces, and draws the character decorations.
//
// Widths are sums of the port's per-unit advances, which the port caches
// per face, size and style: measuring a unit costs one table look-up, and
// a run measures exactly as its units do one by one, so composition and
// drawing agree to the pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/VObject.h"
#include "framework/core/strings/VUniString.h"
#include "graphics/VTextLanguage.h"

class VPictureShape;
class VPort;
class xMorvaDocumentInterface;
class xMorvaFontTable;
class xMorvaProperties;
struct xMorvaLineRecord;

// ProcessUnit and FlushRun: bit 0 set draws, clear only measures.
constexpr uint32_t kFontDraw = 1;

class xMorvaFont : public VObject {
 public:
  static constexpr int32_t kRunCapacity = 512;

  xMorvaFont(VPort* port, xMorvaDocumentInterface* document);
  ~xMorvaFont() override;
  xMorvaFont(const xMorvaFont&) = delete;
  xMorvaFont& operator=(const xMorvaFont&) = delete;

  void SetPort(VPort* port) {
    fPort = port;
    ForgetKeptWidths();
  }
  void SetDocument(xMorvaDocumentInterface* document) { fDocument = document; }
  VPort* GetPort() const { return fPort; }

  // A walk that measures many units in few fonts (line composition) keeps,
  // while it lasts, the widths the port gives units below 256 in each of
  // its fonts met, and reads them again without asking the port: kept
  // from `keep` on, forgotten when it goes off. The port's device and zoom
  // do not change meanwhile.
  void KeepWidths(bool keep);

  // One property; `deferred` leaves the size selection and the line-start
  // placement that some ids trigger to the caller.
  void ApplyProperty(uint16_t id, int32_t value, bool deferred);
  // Starts a line at frame x and line top: the pen on the baseline, text
  // drawn transparent, then BeginLine with the line's own state.
  void BeginLineAt(const xMorvaLineRecord* line, int32_t x, int32_t top, int32_t width,
                   bool noMarks);
  void BeginLine(const xMorvaLineRecord* line, const xMorvaProperties& properties, int32_t x);
  // Feeds one character unit. The paragraph end flushes the run and, when
  // drawing, shows its mark: a break label on a line that ends with a page
  // or column break, else the pilcrow.
  void ProcessUnit(uint16_t unit, uint32_t flags);
  // Measures or draws the pending run and empties it.
  void FlushRun(uint32_t flags);
  // Ends the cluster that the units fed next would join: the walks call it
  // where drawing begins a run of its own (an element), as property
  // records and line starts do. The units fed next are measured as that
  // run draws them: a space, digit or punctuation mark among them takes no
  // face from the units before it.
  void BreakCluster() {
    fClusterLength = 0;
    ForgetRecent();
  }

  // The width of the unit at `unit` as it will be laid out (case mode and
  // small capitals applied; small capitals may change the port's size).
  double MeasureCharWidth(const uint16_t* unit, const uint16_t* end);
  // The width of a soft hyphen's hyphen as drawing lays it out at a line's
  // end, a run of its own, measured without a trace: where the hyphen does
  // not show, drawing leaves the run whole, and the units after it measure
  // as if it were not there.
  double MeasureHyphenAside(uint16_t unit);
  // The width of the unit under the case mode, small capitals measured at
  // their reduced size without changing the context's state.
  double MeasureCaseChar(uint16_t unit);

  // Ascent + leading and descent at the nominal size; the descent leaves
  // room for the underline kind.
  int32_t GetAscent();
  int32_t GetDescent();
  // The lowest unit the current font may lack and another font draw in
  // its stead: the units below it are drawn by the font itself.
  char32_t FirstLacking();
  // For a character the current font lacks and another font draws in its
  // stead, that font's ascent and descent at the nominal size, as GetAscent
  // and GetDescent give the font's own; false when the font draws it.
  bool GetFallbackExtent(char32_t code, int32_t& ascent, int32_t& descent);
  // Whether the face that draws the character depends on the units before
  // it in its run: a space, digit or punctuation mark the font lacks,
  // which may take the face of the characters before it, or a selector
  // (U+FE0E, U+FE0F), which takes its character to a face of its kind.
  bool TakesFaceOfRun(char32_t code);
  // GetFallbackExtent for the unit measured last, as its run draws it
  // (the units measured since the run began before it).
  bool GetRunEndFallbackExtent(int32_t& ascent, int32_t& descent);
  // The language of the text measured and drawn next (a line's own,
  // which BeginLine sets).
  void SetTextLanguage(VTextLanguage language);
  // The run's baseline offset from the line top and its height.
  void GetRunOffsets(int32_t& baseline, int32_t& height);
  // Width of underlines, strike-outs, shadows and marks: 1 up to size 24.
  int32_t GetLineThickness() const { return (fEffectiveSize + 23) / 24; }
  int32_t GetEffectiveSize() const { return fEffectiveSize; }
  // The underline kind in effect (property 4, or a link look's).
  int32_t GetUnderlineKind() const { return fUnderline; }

  // The pen x, pending run included, rounded.
  int32_t GetPenX() const;
  void MovePenBy(int32_t dx);
  // Moves the pen by a width that is not whole (a tab's laid-out width).
  void AdvancePenBy(double dx);

  // The case mode in effect (property 6): 0 none, 1 capitals, 2 small
  // capitals.
  int32_t GetCaseMode() const { return fCase; }
  bool IsItalic() const { return fItalic != 0; }
  bool IsLinkLook() const { return fLinkLook == 1 || fLinkLook == 2 || fLinkLook == 4; }
  bool HasBackColour() const { return fBackColour != -1 || fParagraphBackColour != -1; }
  bool IsJustifyActive() const { return fJustifyActive != 0; }
  int32_t GetPendingRunLength() const { return fRunLength; }

  // Moves the pen to the line's start: indents, alignment and left border.
  void PlaceLineStart();
  // The extra space of the current line's top and bottom borders.
  void GetBorderExtents(int32_t& top, int32_t& bottom) const;
  // Sets the size the properties call for on the port, when it differs.
  void SelectEffectiveSize();

  // ---- Paragraph frames, bullets, tabs, pictures and marks.
  // When drawing: the paragraph's background and borders, then the bullet.
  void DrawParagraphStart(uint32_t flags);
  void DrawParagraphFrame();
  // Side 1 left, 2 top, 4 right, 8 bottom, 32 a vertical bar at the pen.
  void DrawBorderSide(uint32_t side, bool joinCorners);
  void DrawBullet();
  // The bullet's width and gap: properties 0 to 16 of the set applied.
  int32_t MeasureBullet(const xMorvaProperties& properties, uint16_t bullet);
  // A tab element's layout cache (14 bytes): its background, leaders and
  // bar when drawing, and the pen moved by its width.
  void DrawTab(const uint8_t* cache, uint32_t flags);
  // A picture's box at the pen: a framed box with its diagonals when the
  // document hides pictures, else the shape (when given) placed in the box
  // by `mode`; the pen moves past it. x and y receive the box's top-left
  // corner.
  void DrawPicture(int32_t& x, int32_t& y, int32_t width, int32_t height,
                   VPictureShape* shape = nullptr, int16_t mode = 0);
  void FillBack(int32_t x, int32_t width);
  void DrawSpaceMark(int32_t x, int32_t y, int32_t width);
  // A dotted grey bar at the pen over the line's text height.
  void DrawSoftHyphenMark();
  // The width of the paragraph-end mark at the effective size.
  int32_t GetPilcrowWidth();
  // Options of the document's view: view mode 1 shows break labels even
  // with marks hidden.
  void SetShowMarks(bool on) { fShowMarks = on; }
  void SetViewMode(int32_t mode) { fViewMode = mode; }
  void SetHidePictures(bool on) { fHidePictures = on; }
  int32_t GetTabsLeft() const { return fTabsLeft; }

 private:
  void DrawRun(double x, double width);
  void DrawUnderline(uint16_t first, double x, double width);
  void DrawStrike(double x, double width);
  void DrawRunText(int32_t dx, int32_t dy);
  void SetTextColour(int32_t colour);
  void FillBackground(double x, double width, int32_t colour);
  void ApplyLinkLook(int32_t value);
  // The font property: the port takes the name of the table's entry.
  void ApplyFont(int32_t index);
  // A unit's width; a low surrogate after its high half (`before`) is the
  // pair's character, whose whole width it carries.
  double UnitWidth(uint16_t unit, uint16_t before = 0);
  // A unit's width on the line: a unit that joins the cluster of the units
  // before it (a mark after its letter, a joiner, a selector) takes what it
  // adds to the cluster's width as the port measures the cluster shaped,
  // any other its own width; so that a line measures as its runs draw.
  inline double ClusterUnitWidth(uint16_t unit, uint16_t before);
  // A unit's width as its run draws it, the unit begun no cluster with the
  // units before: a space, digit or punctuation mark its font lacks may
  // take the face of the characters before it in the run (RunEndWidth).
  inline double RunUnitWidth(uint16_t unit);
  // RunEndWidth of the units measured since the run began, the last one
  // the unit at hand.
  double WidthAfterRecent();
  // The units measured since the run began, as far back as a run is
  // looked at for a unit's face, into `units`; their count.
  int32_t RecentUnits(char16_t* units) const;
  // Notes a unit measured on the run, of which the last kRecentCapacity are
  // kept.
  void NoteRecent(uint16_t unit) {
    fRecent[fRecentEnd++ & (kRecentCapacity - 1)] = char16_t(unit);
  }
  // A run that draws begins: the units before take no part in its faces.
  void ForgetRecent() { fRecentStart = fRecentEnd; }
  // The width of a unit from U+0300 on, which may join the cluster.
  double JoinedUnitWidth(uint16_t unit, uint16_t before);
  // The width of a mark over the last character of a cluster of two units
  // or more.
  double MarkOnClusterWidth(uint16_t unit);
  // What the cluster, its units now in fCluster, adds to its width.
  inline double AddedClusterWidth();
  // Whether the unit is a mark over the cluster's last character, as most
  // marks are, told at a glance: it joins the cluster.
  inline bool MarkJoinsLast(uint16_t unit, uint16_t before) const;
  // MeasureCharWidth for a unit under a case mode or on a justified line.
  double MeasureOtherCharWidth(uint16_t unit, uint16_t before);
  // Whether the unit joins the cluster of the units before it.
  bool JoinsCluster(uint16_t unit, uint16_t before) const;
  uint16_t UpperCase(uint16_t unit) const;
  void ChangeSmallCapitals(bool on);
  int32_t ClampedBorderStyle() const;
  bool MarksShown() const { return fShowMarks && !fNoMarks; }
  void DrawParagraphEndMark();
  void DrawBreakLabel(int16_t item);
  void DrawTabArrow(double startX, double width);

  VPort* fPort = nullptr;
  xMorvaDocumentInterface* fDocument = nullptr;
  VStrInHandle fFaceName;  // the font property's name when the table has none
  // The font index applied last, with the table's stamp and the port's
  // name stamp as they were then (no table: never taken as standing), and
  // whether the port was given the index's own name.
  int32_t fAppliedFont = 0;
  bool fAppliedOwnName = false;
  const xMorvaFontTable* fAppliedTable = nullptr;
  uint64_t fAppliedTableStamp = 0;
  const VPort* fAppliedPort = nullptr;
  uint64_t fAppliedNameStamp = 0;
  // Whether the port's name changed, from one index's own name to another
  // index's, in the last few switches of a table.
  struct FontSwitch {
    uint64_t tableStamp;
    int32_t from;
    int32_t to;
    bool differs;
  };
  static constexpr int32_t kFontSwitches = 4;
  FontSwitch fSwitches[kFontSwitches] = {};
  int32_t fNextSwitch = 0;

  // Character state; colours are 0x00BBGGRR (red in the low byte), -1
  // none.
  int32_t fUnderline = 0;
  uint8_t fStrikeOut = 0;
  int32_t fUnderlineColour = -1;
  int32_t fTextColour = -1;
  int32_t fBackColour = -1;
  int32_t fStrikeOutColour = -1;
  int32_t fShadowColour = -1;
  uint8_t fItalic = 0;
  uint8_t fShadow = 0;
  int32_t fSize = 0;
  int32_t fVertical = 0;
  int32_t fCase = 0;
  int32_t fLinkLook = 0;
  // As they were when the link look was set.
  int32_t fSavedUnderline = 0;
  int32_t fSavedUnderlineColour = -1;
  int32_t fSavedTextColour = -1;
  int32_t fSavedBackColour = -1;

  // Paragraph state.
  int32_t fAlignment = 0;
  int32_t fInterline = 0;
  uint16_t fBullet = 0;
  int32_t fLeftIndent = 0;
  int32_t fFirstIndent = 0;
  int32_t fRightIndent = 0;
  int32_t fParagraphBackColour = -1;
  int32_t fBorderColour = -1;
  int32_t fBorderStyle = 0;
  uint8_t fBorders[4] = {};  // left, right, top, bottom
  int32_t fBorderSpacing = 0;

  int32_t fEffectiveSize = 0;

  // Line state.
  const xMorvaLineRecord* fLine = nullptr;
  int32_t fFrameX = 0;
  int32_t fLineTop = 0;
  int32_t fBaseline = 0;
  int32_t fLineHeight = 0;
  int32_t fFrameWidth = 0;
  uint8_t fNoMarks = 0;
  uint8_t fSmallCapitals = 0;
  int32_t fTabsLeft = 0;
  uint8_t fJustifyActive = 0;
  int32_t fSpacesLeft = 0;
  int32_t fExtraLeft = 0;

  // The pending run, its units' widths and its width so far.
  char16_t fRun[kRunCapacity] = {};
  double fRunWidths[kRunCapacity] = {};
  // The unit measured last on the line, for the low half of a pair.
  uint16_t fPrevious = 0;
  int32_t fRunLength = 0;
  double fRunWidth = 0.0;
  // The cluster the last units measured belong to, as the port measures
  // it: its units (at most kClusterCapacity; -1: the one unit below U+0300
  // held as its last character), its last character and its width.
  static constexpr int32_t kClusterCapacity = 32;
  char16_t fCluster[kClusterCapacity] = {};
  int32_t fClusterLength = 0;
  char32_t fClusterLast = 0;
  double fClusterWidth = 0.0;
  // The units measured last since the run that draws them began, at most
  // kRecentCapacity, in a ring: the characters before a unit that may
  // choose its face.
  static constexpr int32_t kRecentCapacity = 64;
  char16_t fRecent[kRecentCapacity] = {};
  // RunUnitWidth of a unit below 256 where widths are kept: asked of the
  // port, and kept, when its font's kept widths lack it.
  double KeptUnitWidth(uint16_t unit);
  void ForgetKeptWidths();
  // The widths kept while a walk asks for them (KeepWidths), of the last
  // few fonts of the port, each named by its width entry's serial (0:
  // none): for each unit below 256, whether its width is kept, whether its
  // width in a run takes the face of the characters before it, and the
  // width CharWidth gives it. fKeptNow: those of the port's font when it
  // was last asked.
  struct KeptWidths {
    uint64_t serial = 0;
    uint64_t known[4] = {};
    uint64_t inRun[4] = {};
    float widths[256] = {};
  };
  static constexpr int32_t kKeptFonts = 4;
  bool fKeeping = false;
  std::unique_ptr<KeptWidths[]> fKept;
  KeptWidths* fKeptNow = nullptr;
  int32_t fNextKept = 0;
  uint32_t fRecentEnd = 0;
  uint32_t fRecentStart = 0;  // where the run began: fRecentEnd - fRecentStart units noted since
  uint8_t fShadowPass = 0;
  uint8_t fShowMarks = 0;
  uint8_t fHidePictures = 0;
  int32_t fViewMode = 0;
};
