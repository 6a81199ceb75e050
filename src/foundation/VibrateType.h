// Strengths of haptic feedback.
#pragma once

enum class VibrateType { Light = 0, Medium = 1, Heavy = 2 };
