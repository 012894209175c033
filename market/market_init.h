// Scenario files and the building of a course's market.
#pragma once
#include <cstdint>

void InitMarket();
void AddNewsItem(uint8_t code, int week, int entity);
void SetWeekPrices(int week);
