// The headless keyboard and mouse: key states with their toggles, the generic
// modifier keys, the cursor, the intervals, keyboard layouts and input
// contexts.
#include <gtest/gtest.h>

#include "platform/win32/WinInput.h"
#include "platform/win32/WinWindows.h"

namespace {

// Input state is reset both before and after each test, so a key left down or a layout loaded in
// one test cannot leak into the next.
class HeadlessInput : public testing::Test {
 protected:
  void SetUp() override { ResetHeadlessInput(); }
  void TearDown() override { ResetHeadlessInput(); }
};

TEST_F(HeadlessInput, AKeyDownReadsNegativeAndUpReadsZero) {
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  SetHeadlessKeyDown('A', true);
  // A down key sets the high bit, so the signed result is negative; an up key reads exactly zero.
  EXPECT_LT(GetAsyncKeyState('A'), 0);
  EXPECT_LT(GetKeyState('A'), 0);
  SetHeadlessKeyDown('A', false);
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  EXPECT_EQ(GetKeyState('A'), 0);
}

TEST_F(HeadlessInput, ToggleShowsInBit0OfGetKeyStateOnly) {
  SetHeadlessKeyToggled(VK_CAPITAL, true);
  // The toggle lives only in bit 0 of GetKeyState; the async read ignores it.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_CAPITAL), 0);
  SetHeadlessKeyDown(VK_CAPITAL, true);
  // Down and toggled gives 0x8000 | 0x0001 = 0x8001. The cast to unsigned is needed because as a
  // signed value it is negative.
  EXPECT_EQ(static_cast<uint16_t>(GetKeyState(VK_CAPITAL)), 0x8001u);
}

TEST_F(HeadlessInput, GenericModifiersFollowEitherSide) {
  SetHeadlessKeyDown(VK_RSHIFT, true);
  SetHeadlessKeyDown(VK_LCONTROL, true);
  SetHeadlessKeyDown(VK_RMENU, true);
  // Only the right shift, left control and right alt are down, yet each generic code reads down.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  // The specific left shift stays up.
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  // In the 256-byte snapshot a down key is 0x80, and the generic entry follows the side that is
  // down.
  EXPECT_EQ(state[VK_SHIFT], 0x80);
  EXPECT_EQ(state[VK_RSHIFT], 0x80);
  EXPECT_EQ(state[VK_LSHIFT], 0);
}

TEST_F(HeadlessInput, KeyboardStateCarriesDownAndToggleBits) {
  SetHeadlessKeyDown(VK_LBUTTON, true);
  SetHeadlessKeyToggled(VK_NUMLOCK, true);
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_LBUTTON], 0x80);
  // A toggle shows as 0x01 in the snapshot, matching bit 0 of GetKeyState.
  EXPECT_EQ(state[VK_NUMLOCK], 0x01);
  EXPECT_EQ(state['Q'], 0);
  EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST_F(HeadlessInput, KeysOutsideTheTableReadUp) {
  // Codes 300 and -1 lie outside the 256-entry table, so setting them is ignored and reading them
  // gives up.
  SetHeadlessKeyDown(300, true);
  SetHeadlessKeyDown(-1, true);
  EXPECT_EQ(GetAsyncKeyState(300), 0);
  EXPECT_EQ(GetKeyState(-1), 0);
}

TEST_F(HeadlessInput, CursorPositionIsWhatWasSet) {
  POINT p{1, 1};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // Negative and large coordinates are kept as given, with no clamping to a screen.
  SetCursorPos(-40, 700);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, -40);
  EXPECT_EQ(p.y, 700);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(HeadlessInput, IntervalsHaveWindowsDefaultsAndZeroRestoresTheDoubleClick) {
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  SetDoubleClickTime(250);
  EXPECT_EQ(GetDoubleClickTime(), 250u);
  // Zero is not taken as an interval: it restores the 500 ms default.
  SetDoubleClickTime(0);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(HeadlessInput, LayoutNamesAreEightHexDigitsWithALanguage) {
  EXPECT_EQ(GetKeyboardLayout(0), reinterpret_cast<HKL>(uintptr_t{0x04090409}));
  // KLF_ACTIVATE makes the loaded layout the active one. The handle keeps only the low language
  // digits, 0x407, with a zero high half.
  HKL layout = LoadKeyboardLayoutA("00000407", KLF_ACTIVATE | KLF_SUBSTITUTE_OK);
  EXPECT_EQ(layout, reinterpret_cast<HKL>(uintptr_t{0x407}));
  EXPECT_EQ(GetKeyboardLayout(0), layout);
  // Loaded without activation: the active layout stays.
  EXPECT_NE(LoadKeyboardLayoutA("0000040c", 0), nullptr);
  EXPECT_EQ(GetKeyboardLayout(0), layout);
  // Rejected names are too short, contain a non-hex digit, have zero low language digits, have
  // nine digits, or are null. None of them changes the active layout.
  EXPECT_EQ(LoadKeyboardLayoutA("407", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(LoadKeyboardLayoutA("0000040G", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(LoadKeyboardLayoutA("04070000", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(LoadKeyboardLayoutA("000004070", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(LoadKeyboardLayoutA(nullptr, KLF_ACTIVATE), nullptr);
  EXPECT_EQ(GetKeyboardLayout(0), layout);
}

// A window's input context keeps its modes while the window lives and goes
// with it: nothing of it stays behind the window.
TEST_F(HeadlessInput, InputContextKeepsItsConversionMode) {
  const size_t before = CountHeadlessInputContexts();
  HWND window = CreateHeadlessWindow(10, 10);
  HIMC context = ImmGetContext(window);
  ASSERT_NE(context, nullptr);
  // IME_CMODE_NATIVE (1) | IME_CMODE_FULLSHAPE (8) is 9, the value read back below.
  EXPECT_TRUE(ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, 0));
  DWORD conversion = 0;
  // Starting at 7 means a read that left this untouched would fail the zero check.
  DWORD sentence = 7;
  EXPECT_TRUE(ImmGetConversionStatus(ImmGetContext(window), &conversion, &sentence));
  EXPECT_EQ(conversion, 9u);
  EXPECT_EQ(sentence, 0u);
  EXPECT_TRUE(ImmReleaseContext(window, context));
  EXPECT_EQ(ImmGetContext(nullptr), nullptr);
  EXPECT_FALSE(ImmSetConversionStatus(nullptr, 1, 0));
  // Releasing the context does not free it; it lives as long as its window.
  EXPECT_EQ(CountHeadlessInputContexts(), before + 1);
  DestroyWindow(window);
  EXPECT_EQ(CountHeadlessInputContexts(), before);
  // After destruction, asking for the window's context creates nothing, so the count stays where
  // it was.
  EXPECT_EQ(ImmGetContext(window), nullptr);
  EXPECT_EQ(CountHeadlessInputContexts(), before);
}

}  // namespace
