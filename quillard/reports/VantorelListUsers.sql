select a.nameL as Last, a.nameF as First, a.nameM as M, a.addr_ln_1 as Address, b.name as City, c.abbrv as ST, a.zip as Zip
from users a, city b, state c
where b.cityID = a.cityID and c.stateID = a.stateID
order by a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, a.userID;
