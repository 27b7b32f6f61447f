#pragma once
// Board_CardsPlacement: deals the characters onto the cards of a board. Every
// person is created as two twins of one character type; one twin goes to a
// random home card, the other to a random work card of the same colour set.
#include <vector>

#include "behavior/SceneScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class CardDealer : public velmora::SceneScript {
public:
    velmora::ListPtr _CharactersStockHome;
    velmora::ListPtr _CharacterToBePlaceWork;
    double _TempNumber = 0;
    velmora::ListPtr _CharactersStockWork;
    ActorHandle _TempCharacter1, _TempCharacter2;
    velmora::ListPtr _CharactersStockHomeBleu;
    velmora::ListPtr _CharactersStockWorkBleu;
    bool _TwoSets = false;
    velmora::ListPtr _TempList;
    bool _SimilaritiesHint = false;
    double _PairsNumber = 0;

    void init() override;

    // The character types of a set: the plain stocks' and the blue stocks',
    // and whether the set turns shape hints on.
    struct CharacterSet {
        std::vector<int> plain, blue;
        bool similaritiesHint = true;
    };
    static CharacterSet characterSet(double set);

    void intializesCharactersSet(double set);
    void initializeCharacter(const Value& type, double set);
    void setCards();
    void storeCharacter(const Value& character, const Value& card);

    static const velmora::ClassRecord& record();

private:
    // The stocks exist even when a value written by name replaced one with null.
    void ensureStocks();
    // Deals one home side (home stock and its twins' stock) and then its work side.
    void dealSide(int homeType, int workType, const velmora::ListPtr& homeStock, const velmora::ListPtr& workStock);
};

}  // namespace game
