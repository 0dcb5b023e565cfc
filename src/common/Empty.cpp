// Keeps an area library non-empty until its first unit lands.
