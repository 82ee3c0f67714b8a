select a.nameL as Last, a.nameF as First, a.nameM as M, c.name as Gate
from users a, WaterGateUser b, WaterGate c
where b.userID = a.userID and c.watergateID = b.watergateID
order by a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, a.userID, c.name, c.watergateID;
