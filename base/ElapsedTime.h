#pragma once

// A coarse timing log: tag 0 starts the clock, any other tag logs
// "cost time[tag] = seconds" since that start.
void logElapsedTime(unsigned tag);
