// Which kind of picture an erasable part masks.
#pragma once

enum class EraseType { Image = 0, Sprite = 1 };
