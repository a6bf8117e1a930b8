// The tooltip windows that Wine's notification area leaves behind. Shared by the soak and the
// benchmark against the floor, which both take Lexidart's icon away many times in one session.
#pragma once

// Wine's notification area keeps the tooltip window of every icon taken away, so each icon
// removed (an exit, or "TaskbarCreated" before the icon is added again) leaves one more topmost
// window behind, and every activation, every window created or shown and every count of windows
// walks past all of them: left alone, a soak's last events took twice as long as its first, and
// a benchmark's last cold start (its 270th launch) four times as long as its first.
// Closes every tooltip window of the notification area's process, each gone when this returns.
// An icon present at the time loses its tooltip; one added after is given a new one.
void CloseTrayTooltips();
