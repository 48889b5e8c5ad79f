// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ImageList;
class MosaroForm;

// Which of the window's controls take input, derived in one place from what the list has
// selected and the layout chosen: 選択を削除 and 備考: want selected entries, and ページのヨコ割り
// is out of use under 台帳, whose rows hold one picture each (the box keeps its value for the
// grid). Whoever changes one of those calls it; every call sets every state anew.
void updateEnabledStates(MosaroForm& form, const ImageList& list);
